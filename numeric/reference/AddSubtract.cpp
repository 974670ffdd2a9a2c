// Reference addition and subtraction: align the smaller operand with guard, round and sticky bits,
// add or subtract the significands, normalise, round once.
#include "numeric/reference/Reference.h"
#include "numeric/reference/Rounding.h"

namespace Numeric::Reference {

namespace {

using detail::Underflow;

// The sum of a and b, where the caller has already flipped b's sign for a subtraction.
template <typename T>
T sum(T a, T b) {
    const bool zeroA = detail::isZero(a);
    const bool zeroB = detail::isZero(b);
    if (zeroA && zeroB) {
        return T{};
    }
    if (zeroA) {
        return b;
    }
    if (zeroB) {
        return a;
    }

    const bool aIsLarger = detail::exponentOf(a) >= detail::exponentOf(b);
    const T larger = aIsLarger ? a : b;
    const T smaller = aIsLarger ? b : a;
    const int difference = detail::exponentOf(larger) - detail::exponentOf(smaller);
    // Exponents further apart than the significand's width return the larger operand unchanged.
    if (difference > Format<T>::significandBits) {
        return larger;
    }

    constexpr int top = detail::top<T>;
    const std::uint64_t big = detail::significandOf(larger) << detail::extraBits;
    const std::uint64_t little =
        detail::shiftRightSticky(detail::significandOf(smaller) << detail::extraBits, difference);
    int exponent = detail::exponentOf(larger);

    if (detail::negative(larger) == detail::negative(smaller)) {
        std::uint64_t total = big + little;
        if (total >> (top + 1) != 0) {
            total = detail::shiftRightSticky(total, 1);
            ++exponent;
        }
        return detail::roundAndPack<T>(detail::negative(larger), exponent, total,
                                       Underflow::beforeRounding);
    }

    // Opposite signs: subtract; a borrow gives the result the smaller operand's sign.
    bool sign = detail::negative(larger);
    std::uint64_t difference2 = 0;
    if (big >= little) {
        difference2 = big - little;
    } else {
        difference2 = little - big;
        sign = detail::negative(smaller);
    }
    if (difference2 == 0) {
        return T{};
    }
    while ((difference2 >> top) == 0) {
        difference2 <<= 1;
        --exponent;
    }
    return detail::roundAndPack<T>(sign, exponent, difference2, Underflow::beforeRounding);
}

}  // namespace

Single add(Single a, Single b) { return sum(a, b); }
Double add(Double a, Double b) { return sum(a, b); }
Double add(Single a, Double b) { return sum(toDouble(a), b); }
Double add(Double a, Single b) { return sum(a, toDouble(b)); }

Single subtract(Single a, Single b) { return sum(a, Fields::negate(b)); }
Double subtract(Double a, Double b) { return sum(a, Fields::negate(b)); }
Double subtract(Single a, Double b) { return sum(toDouble(a), Fields::negate(b)); }
Double subtract(Double a, Single b) { return sum(a, Fields::negate(toDouble(b))); }

}  // namespace Numeric::Reference
