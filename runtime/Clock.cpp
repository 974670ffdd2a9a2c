// Seconds since midnight from the platform's time of day. Every step up to the division is exact
// (the values stay below 2^24); the division by 100 is the one rounding.
#include "runtime/Clock.h"

#include <cstdint>

#include "numeric/Arithmetic.h"
#include "platform/Platform.h"

namespace Clock {

Single secondsSinceMidnight() {
    const Platform::TimeOfDay t = Platform::clock().now();
    const auto minutes = static_cast<std::int16_t>(60 * t.hours + t.minutes);
    Single value = Numeric::singleFromInteger(minutes);
    value = Numeric::multiply(value, Numeric::singleFromInteger(60));
    value = Numeric::add(value, Numeric::singleFromInteger(t.seconds));
    value = Numeric::multiply(value, Numeric::singleFromInteger(100));
    value = Numeric::add(value, Numeric::singleFromInteger(t.hundredths));
    return Numeric::divide(value, Numeric::singleFromInteger(100));
}

}  // namespace Clock
