// A steady tick source at 18.2 ticks a second, for timed waits.
#pragma once

#include <cstdint>

namespace Platform {

class Ticker {
public:
    virtual ~Ticker() = default;
    // Blocks until the next tick.
    virtual void waitForTick() = 0;
};

}  // namespace Platform
