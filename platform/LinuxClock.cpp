// One reading of the real-time clock, broken down into local hours, minutes, seconds and the
// hundredths cut from the sub-second part.
#include "platform/LinuxClock.h"

#include <ctime>

namespace Platform {

TimeOfDay LinuxClock::now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    TimeOfDay t;
    t.hours = static_cast<std::uint8_t>(local.tm_hour);
    t.minutes = static_cast<std::uint8_t>(local.tm_min);
    // A leap second reads as the 59th.
    t.seconds = static_cast<std::uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    t.hundredths = static_cast<std::uint8_t>(ts.tv_nsec / 10'000'000);
    return t;
}

}  // namespace Platform
