// The local time of day from the system clock.
#pragma once

#include "platform/TimeSource.h"

namespace Platform {

class LinuxClock final : public TimeSource {
public:
    TimeOfDay now() override;
};

}  // namespace Platform
