// A steady clock for timing a phase of the program: nanoseconds from an arbitrary origin, never set
// back or forward, whatever happens to the time of day.
#pragma once

#include <cstdint>

namespace Platform {

class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual std::uint64_t nanoseconds() = 0;
    // The smallest step the clock can show.
    virtual std::uint64_t resolutionNanoseconds() = 0;
};

}  // namespace Platform
