// The steady clock on Linux: CLOCK_MONOTONIC.
#pragma once

#include "platform/MonotonicClock.h"

namespace Platform {

class LinuxMonotonicClock final : public MonotonicClock {
public:
    std::uint64_t nanoseconds() override;
    std::uint64_t resolutionNanoseconds() override;
};

}  // namespace Platform
