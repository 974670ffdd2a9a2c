// Reference comparison, widening, narrowing and rounding to a 16-bit integer, all on bit patterns.
#include "numeric/reference/Reference.h"
#include "numeric/reference/Rounding.h"

namespace Numeric::Reference {

namespace {

using detail::Underflow;

// The order of a non-zero value against zero, seen from the value.
template <typename T>
Ordering againstZero(T value) {
    return detail::negative(value) ? Ordering::less : Ordering::greater;
}

Ordering reversed(Ordering order) {
    if (order == Ordering::less) {
        return Ordering::greater;
    }
    if (order == Ordering::greater) {
        return Ordering::less;
    }
    return Ordering::equal;
}

template <typename T>
Ordering order(T first, T other) {
    const bool zeroFirst = detail::isZero(first);
    const bool zeroOther = detail::isZero(other);
    if (zeroFirst && zeroOther) {
        return Ordering::equal;
    }
    if (zeroFirst) {
        // Whatever the other operand's exponent field holds, its sign decides.
        return reversed(againstZero(other));
    }
    if (detail::isAllOnes(first) || detail::isAllOnes(other)) {
        Runtime::raiseError(ErrorCodes::illegalFunctionCall);
    }
    if (zeroOther) {
        return againstZero(first);
    }
    if (detail::negative(first) != detail::negative(other)) {
        return detail::negative(first) ? Ordering::less : Ordering::greater;
    }
    const auto magnitudeFirst = Fields::absolute(first).bits;
    const auto magnitudeOther = Fields::absolute(other).bits;
    Ordering byMagnitude = Ordering::equal;
    if (magnitudeFirst < magnitudeOther) {
        byMagnitude = Ordering::less;
    } else if (magnitudeFirst > magnitudeOther) {
        byMagnitude = Ordering::greater;
    }
    return detail::negative(first) ? reversed(byMagnitude) : byMagnitude;
}

template <typename T>
std::int16_t nearestInteger(T x) {
    if (detail::isZero(x)) {
        return 0;
    }
    constexpr int fractionBits = Format<T>::fractionBits;
    const int unbiased = detail::exponentOf(x) - Format<T>::bias;
    if (unbiased < -1) {  // below 0.5
        return 0;
    }
    if (unbiased >= 16) {  // 65536 or more
        Runtime::raiseError(ErrorCodes::overflow);
    }
    // Bits of the significand below the binary point: at least fractionBits - 15, at most
    // fractionBits + 1, so the guard bit always exists.
    const int below = fractionBits - unbiased;
    const std::uint64_t significand = detail::significandOf(x);
    std::uint64_t whole = significand >> below;
    const bool guard = ((significand >> (below - 1)) & 1u) != 0;
    const bool sticky = (significand & ((std::uint64_t{1} << (below - 1)) - 1)) != 0;
    if (guard && (sticky || (whole & 1u) != 0)) {
        ++whole;
    }
    if (detail::negative(x)) {
        if (whole > 32768u) {
            Runtime::raiseError(ErrorCodes::overflow);
        }
        return static_cast<std::int16_t>(-static_cast<std::int32_t>(whole));
    }
    if (whole > 32767u) {
        Runtime::raiseError(ErrorCodes::overflow);
    }
    return static_cast<std::int16_t>(whole);
}

constexpr int fractionGap = Format<Double>::fractionBits - Format<Single>::fractionBits;
constexpr int rebias = Format<Double>::bias - Format<Single>::bias;

}  // namespace

Ordering compare(Single a, Single b) { return order(a, b); }
Ordering compare(Double a, Double b) { return order(a, b); }
Ordering compare(Single a, Double b) { return order(toDouble(a), b); }
Ordering compare(Double a, Single b) { return order(a, toDouble(b)); }

Double toDouble(Single x) {
    if (detail::isZero(x)) {
        return Double{};
    }
    const std::uint64_t fraction = std::uint64_t{Fields::fraction(x)} << fractionGap;
    // An all-ones field stays all ones, so a comparison still meets it as such.
    const int exponent = detail::isAllOnes(x) ? static_cast<int>(Format<Double>::allOnes)
                                              : detail::exponentOf(x) + rebias;
    return detail::pack<Double>(detail::negative(x), exponent, fraction);
}

Single toSingle(Double x) {
    if (detail::isZero(x)) {
        return Single{};
    }
    // The 53-bit significand is cut to 24 bits plus guard, round and sticky; every discarded bit
    // takes part through the sticky bit.
    const std::uint64_t significand =
        detail::shiftRightSticky(detail::significandOf(x), fractionGap - detail::extraBits);
    return detail::roundAndPack<Single>(detail::negative(x), detail::exponentOf(x) - rebias,
                                        significand, Underflow::afterRounding);
}

std::int16_t roundToInteger(Single x) { return nearestInteger(x); }
std::int16_t roundToInteger(Double x) { return nearestInteger(x); }

}  // namespace Numeric::Reference
