// A tick grid anchored when the ticker is made: tick n falls n / 18.2 seconds later. Each wait
// sleeps to the next grid point with clock_nanosleep on an absolute CLOCK_MONOTONIC deadline, so
// a late wake-up never shifts the ticks that follow.
#include "platform/LinuxTicker.h"

#include <cerrno>
#include <ctime>

namespace Platform {

namespace {

constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
// 18.2 ticks a second: tick n lies at n * 10^10 / 182 ns.
constexpr std::int64_t gridNumerator = 10'000'000'000;
constexpr std::int64_t gridDenominator = 182;

std::int64_t monotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * nanosecondsPerSecond + ts.tv_nsec;
}

}  // namespace

LinuxTicker::LinuxTicker() : originNanoseconds_(monotonicNow()) {}

std::int64_t LinuxTicker::tickOffsetNanoseconds(std::int64_t tick) {
    // Split so the product stays far inside 64 bits for any tick count a run can reach.
    return (tick / gridDenominator) * gridNumerator +
           (tick % gridDenominator) * gridNumerator / gridDenominator;
}

std::int64_t LinuxTicker::nextTick(std::int64_t elapsedNanoseconds) {
    if (elapsedNanoseconds < 0) {
        return 0;
    }
    // floor(elapsed * 182 / 10^10) + 1, again without overflow.
    const std::int64_t whole = elapsedNanoseconds / gridNumerator;
    const std::int64_t rest = elapsedNanoseconds % gridNumerator;
    std::int64_t tick = whole * gridDenominator + rest * gridDenominator / gridNumerator;
    while (tickOffsetNanoseconds(tick) <= elapsedNanoseconds) {
        ++tick;
    }
    return tick;
}

void LinuxTicker::waitForTick() {
    const std::int64_t deadline =
        originNanoseconds_ + tickOffsetNanoseconds(nextTick(monotonicNow() - originNanoseconds_));
    timespec at{};
    at.tv_sec = static_cast<time_t>(deadline / nanosecondsPerSecond);
    at.tv_nsec = static_cast<long>(deadline % nanosecondsPerSecond);
    // A signal (a resize, a continue) interrupts the sleep; the deadline is absolute, so sleeping
    // again simply finishes the same tick.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

}  // namespace Platform
