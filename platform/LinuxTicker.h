// The 18.2 Hz tick on the monotonic clock.
#pragma once

#include <cstdint>

#include "platform/Ticker.h"

namespace Platform {

class LinuxTicker final : public Ticker {
public:
    LinuxTicker();
    // Sleeps until the next point of the tick grid (absolute deadlines: no drift, no busy loop).
    void waitForTick() override;

    // The n-th tick's offset from the grid's origin, in nanoseconds: n / 18.2 s.
    static std::int64_t tickOffsetNanoseconds(std::int64_t tick);
    // The first tick strictly after `elapsedNanoseconds` from the origin.
    static std::int64_t nextTick(std::int64_t elapsedNanoseconds);

private:
    std::int64_t originNanoseconds_;
};

}  // namespace Platform
