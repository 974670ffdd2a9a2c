// Reference multiplication and division: the exact product, or a quotient developed three bits
// beyond the significand with the remainder as sticky bit, normalised and rounded once. Underflow is
// decided on the exponent before rounding.
#include "numeric/reference/Reference.h"
#include "numeric/reference/Rounding.h"

namespace Numeric::Reference {

namespace {

using detail::Underflow;
using detail::Wide;

template <typename T>
T product(T a, T b) {
    if (detail::isZero(a) || detail::isZero(b)) {
        return T{};
    }
    constexpr int fractionBits = Format<T>::fractionBits;
    const bool sign = detail::negative(a) != detail::negative(b);
    int exponent = detail::exponentOf(a) + detail::exponentOf(b) - Format<T>::bias;

    // Both significands lie in [1, 2), so the product lies in [1, 4): its leading 1 is at bit
    // 2 * fractionBits or one above.
    Wide exact = Wide{detail::significandOf(a)} * Wide{detail::significandOf(b)};
    int leading = 2 * fractionBits;
    if ((exact >> (leading + 1)) != 0) {
        ++leading;
        ++exponent;
    }
    exact = detail::shiftRightSticky(exact, leading - detail::top<T>);
    return detail::roundAndPack<T>(sign, exponent, static_cast<std::uint64_t>(exact),
                                   Underflow::beforeRounding);
}

template <typename T>
T quotient(T a, T b) {
    if (detail::isZero(b)) {
        Runtime::raiseError(ErrorCodes::divisionByZero);
    }
    if (detail::isZero(a)) {
        return T{};
    }
    constexpr int top = detail::top<T>;
    const bool sign = detail::negative(a) != detail::negative(b);
    int exponent = detail::exponentOf(a) - detail::exponentOf(b) + Format<T>::bias;

    // The significand ratio lies in (1/2, 2); developed to top + 1 fraction bits, the quotient has
    // its leading 1 at bit top + 1 (ratio at least 1) or at bit top.
    const Wide dividend = Wide{detail::significandOf(a)} << (top + 1);
    const Wide divisor = Wide{detail::significandOf(b)};
    Wide developed = dividend / divisor;
    if (dividend % divisor != 0) {
        developed |= 1;
    }
    if ((developed >> (top + 1)) != 0) {
        developed = detail::shiftRightSticky(developed, 1);
    } else {
        --exponent;
    }
    return detail::roundAndPack<T>(sign, exponent, static_cast<std::uint64_t>(developed),
                                   Underflow::beforeRounding);
}

}  // namespace

Single multiply(Single a, Single b) { return product(a, b); }
Double multiply(Double a, Double b) { return product(a, b); }
Double multiply(Single a, Double b) { return product(toDouble(a), b); }
Double multiply(Double a, Single b) { return product(a, toDouble(b)); }

Single divide(Single a, Single b) { return quotient(a, b); }
Double divide(Double a, Double b) { return quotient(a, b); }
Double divide(Single a, Double b) { return quotient(toDouble(a), b); }
Double divide(Double a, Single b) { return quotient(a, toDouble(b)); }

}  // namespace Numeric::Reference
