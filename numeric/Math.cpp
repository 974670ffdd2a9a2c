// Placeholder math functions; the real ones land with the math library.
#include "numeric/Math.h"

#include "numeric/Arithmetic.h"

namespace Numeric {

// Rounds a Single down to a whole number by clearing the fraction bits that count less than 1,
// then stepping down by one if a negative value changed; the other functions return their first
// argument as it is.
Single floor(Single x) {
    const std::uint32_t field = Fields::exponentField(x);
    // From field 150 up the lowest fraction bit counts at least 1, so x is whole; returning here
    // also keeps the shift count below from going negative.
    if (field >= 127 + 23) {
        return x;
    }
    // Below 1 in magnitude only the sign is kept, a signed zero. For 2.5 the field is 128, so the
    // low 22 bits are cleared, leaving 2.
    Single truncated = field < 127 ? Single{x.bits & Fields::singleSignMask}
                                   : Single{x.bits & ~((1u << (23 - (field - 127))) - 1u)};
    // Clearing bits moves a negative value towards zero: -2.5 becomes -2 and needs the step to -3,
    // while -2 is unchanged and stays.
    if (Fields::sign(x) && truncated != x) {
        truncated = subtract(truncated, Single{0x3F800000});
    }
    return truncated;
}
Single sine(Single x) { return x; }
Double sine(Double x) { return x; }
Single cosine(Single x) { return x; }
Double cosine(Double x) { return x; }
Single tangent(Single x) { return x; }
Double tangent(Double x) { return x; }
Single arctangent(Single x) { return x; }
Single exponential(Single x) { return x; }
Double exponential(Double x) { return x; }
Single naturalLog(Single x) { return x; }
Double naturalLog(Double x) { return x; }
Single power(Single base, Single) { return base; }

}  // namespace Numeric
