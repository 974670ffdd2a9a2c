// CLOCK_MONOTONIC read as nanoseconds. It counts from boot, so 64 bits of nanoseconds last for
// centuries.
#include "platform/LinuxMonotonicClock.h"

#include <ctime>

namespace Platform {

namespace {

std::uint64_t asNanoseconds(const timespec& t) {
    return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(t.tv_nsec);
}

}  // namespace

std::uint64_t LinuxMonotonicClock::nanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return asNanoseconds(now);
}

std::uint64_t LinuxMonotonicClock::resolutionNanoseconds() {
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0) {
        return 0;
    }
    return asNanoseconds(resolution);
}

}  // namespace Platform
