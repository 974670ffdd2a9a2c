// Internals of the fast path: the careful paths that the inline operations hand their rare cases to
// (zero-pattern and tiny operands, results at or beyond the edges of the normal range, the
// far-exponent rule); the host values they work on are numeric/HostValues.h. The careful paths still use the
// host's instructions, but decide every model rule explicitly; they are kept out of line so that
// the inline operations stay small. They give their results back as bit patterns: a result that is
// an operand handed back unchanged may have an all-ones exponent field, and a host floating-point
// return value may change such a pattern (i386 returns floats on the x87 stack, whose load quiets a
// signalling pattern).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "errors/ErrorCode.h"
#include "errors/Raise.h"
#include "numeric/Fields.h"
#include "numeric/HostValues.h"
#include "numeric/Types.h"

namespace Numeric::Host {

// A copy of a host value's bit pattern, for the tests that decide the careful path.
[[gnu::always_inline]] inline std::uint32_t bitsOf(float x) {
    return std::bit_cast<std::uint32_t>(x);
}
[[gnu::always_inline]] inline std::uint64_t bitsOf(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// Patterns shifted left by one lose their sign and bring the exponent field to the top, so one
// unsigned comparison tests a range of exponent fields.
template <FloatFormat T>
inline constexpr typename Format<T>::Bits shiftedField(std::uint32_t field) {
    return typename Format<T>::Bits{field} << (Format<T>::fractionBits + 1);
}

// Whether a pattern's exponent field is 0 or all ones: adding one to the field brings both, and
// only they, to 0 or 1, so one test of the field's upper bits decides.
template <FloatFormat T>
[[gnu::always_inline]] inline bool isZeroOrAllOnes(T x) {
    using Bits = typename Format<T>::Bits;
    constexpr Bits lowestFieldBit = Bits{1} << Format<T>::fractionBits;
    return ((x.bits + lowestFieldBit) & (exponentMask<T> - lowestFieldBit)) == 0;
}

// The widening of a Single with exponent field 0 or all ones, made from its fields: +0, or the
// all-ones field with the sign and the fraction carried over.
[[gnu::always_inline]] inline Double widenedByFields(Single x) {
    if (Fields::isZero(x)) {
        return Double{0};
    }
    constexpr int gap = Format<Double>::fractionBits - Format<Single>::fractionBits;
    return Fields::pack<Double>(Fields::sign(x), Format<Double>::allOnes,
                                std::uint64_t{Fields::fraction(x)} << gap);
}

// The format whose values a host type holds: Single for float, Double for double.
template <typename H>
using FormatOf = decltype(fromHost(H{}));

// A hardware result with exponent field 0 (a subnormal or a zero of either sign) is +0 in the model;
// an all-ones exponent field (infinity) is an overflow.
template <typename H>
[[gnu::always_inline]] inline H checkedHost(H r) {
    using T = FormatOf<H>;
    const std::uint32_t field = Fields::exponentField(T{bitsOf(r)});
    if (field == 0) [[unlikely]] {
        return H{0};
    }
    if (field == Format<T>::allOnes) [[unlikely]] {
        Runtime::raiseError(ErrorCodes::overflow);
    }
    return r;
}

template <typename H>
[[gnu::always_inline]] inline FormatOf<H> checkedResult(H r) {
    return fromHost(checkedHost(r));
}

// ---- sums ----

// The sum with every rule decided explicitly: a zero operand returns the other one, two zeros give
// +0, exponents more than `limit` apart return the larger operand unchanged (even where rounding the
// exact sum would give its neighbour), and the host's sum is then checked for range. Sums of
// operands no more than `limit` apart are exact whenever they fall below the normal range, so the
// host's subnormal (or flushed) result correctly becomes +0. The careful paths take host values, so
// that the inline operations never need a pattern in a general register on their way there.
template <typename H>
[[gnu::noinline, gnu::cold]] FormatOf<H> sumCarefully(H x, H y, std::uint32_t limit) {
    using T = FormatOf<H>;
    const T a = fromHost(x);
    const T b = fromHost(y);
    const bool za = Fields::isZero(a);
    const bool zb = Fields::isZero(b);
    if (za && zb) {
        return T{0};
    }
    if (za) {
        return b;
    }
    if (zb) {
        return a;
    }
    const std::uint32_t ea = Fields::exponentField(a);
    const std::uint32_t eb = Fields::exponentField(b);
    if (ea > eb + limit) {
        return a;
    }
    if (eb > ea + limit) {
        return b;
    }
    return checkedResult(x + y);
}

// The sum of two values of one format: the host's sum, kept unless its exponent field says it may
// differ from the model's. Where the two can differ (for Single; Double below):
// - a zero pattern against a value of field 26 or more (at least 2^-101) changes nothing on the host
//   either, since it lies below half an ulp of that value; against a smaller value, or against
//   another zero pattern, the host's sum stays below 2^-101 (field 25 or less);
// - two normal operands give the host's correctly rounded sum, which is the model's when it is
//   normal: it is either exactly +0 (x + -x) or subnormal (field 0) below the normal range;
// - exponents more than 25 apart give the larger operand on the host as well, and exponents exactly
//   25 apart differ from it only when the larger operand is a power of two and the smaller one of the
//   opposite sign, where the host gives the larger operand's lower neighbour, whose fraction is all
//   ones (one more clears the fraction);
// - an overflow gives an infinity (all-ones field).
// So sums with a field of 26..254 and a fraction other than all ones are the model's; the rest go
// the careful way. The same holds for Double: a zero pattern changes nothing against a value of field
// 55 or more (2^-968), so sums of field 55..2046 are kept, and 54 is the exponent distance from which
// the host already returns the larger operand. The sum stays in its register for the next operation;
// the test reads a copy.
//
// Among the rest, a host sum of +0 (the pattern 0, as x - x gives it) is the model's too and is
// kept without the call. Two zero patterns give +0 in the model whatever the host makes of them. A
// zero pattern (a host zero or subnormal) and a normal operand differ in magnitude, so their host
// sum is not 0. Two normal operands sum to +0 on the host only where the exact sum is 0 (x = -y,
// equal exponents) or, on a host that flushes, lies below the normal range; either way their
// exponents lie within the far-exponent limit, and the model's sum is that of the host, checked:
// +0.
//
// The lowest kept field, 26 (Double 55), is significandBits + 2: half a unit in the last place there,
// 2^(2 - bias), is twice the magnitude that every zero pattern lies below.
template <FloatFormat T>
inline constexpr std::uint32_t lowestKeptSumField = Format<T>::significandBits + 2;

// Whether a host sum of two model values (+0 or normal) is the model's sum as it stands, by the rule
// above: its exponent field lies in lowestKeptSumField..largestField and its fraction is not all
// ones. A chain of host sums whose every sum passes is the chain of strict sums.
template <typename H>
[[gnu::always_inline]] inline bool keptSum(H r) {
    using T = FormatOf<H>;
    constexpr std::uint32_t lowest = lowestKeptSumField<T>;
    const auto bits = bitsOf(r);
    // Both tests are expected to pass, wherever the caller inlines them.
    return __builtin_expect((bits << 1) - shiftedField<T>(lowest) <
                                shiftedField<T>(Format<T>::largestField - lowest + 1),
                            1) &&
           __builtin_expect(((bits + 1) & fractionMask<T>) != 0, 1);
}

template <typename H>
[[gnu::always_inline]] inline FormatOf<H> sum(H x, H y) {
    const H r = x + y;
    if (!keptSum(r)) [[unlikely]] {
        if (bitsOf(r) == 0) {
            return fromHost(r);
        }
        return sumCarefully(x, y, Format<FormatOf<H>>::significandBits);
    }
    return fromHost(r);
}

// ---- products and quotients ----
// The inline operations multiply or divide on the host when both operands are normal and keep the
// result when its exponent field lies in 2..max-1: that result is the correctly rounded one and the
// exact value is well inside the normal range. Everything else comes here.

// Whether a host product or quotient of two normal operands is the model's as it stands: its
// exponent field lies in 2..largestField. A field of 1 may be a result that only rounding lifted to
// the smallest normal value, which the model makes +0; 0 and all ones are underflow and overflow.
template <typename H>
[[gnu::always_inline]] inline bool keptProduct(H r) {
    using T = FormatOf<H>;
    return (bitsOf(r) << 1) - shiftedField<T>(2) < shiftedField<T>(Format<T>::keptFields);
}

// Where the host's product or quotient of two normal operands rounds to the smallest normal value,
// whether the exact one reaches it (the model makes it +0 otherwise). Single values have a wider
// host type to decide in; Double values decide by the sign of a fused residual.
inline bool exactProductReachesSmallest(float x, float y) {
    // The product of two 24-bit significands is exact in a double.
    return std::fabs(static_cast<double>(x) * static_cast<double>(y)) >=
           Format<Single>::smallestNormal;
}

inline bool exactProductReachesSmallest(double x, double y) {
    // Here |x| and |y| are below 2, so scaled up by 2^200 nothing overflows or underflows, the
    // residual x*y - 2^-1022 is formed exactly and rounded once, and its sign is the exact one.
    return !std::signbit(
        std::fma(std::fabs(x) * 0x1p200, std::fabs(y), -Format<Double>::smallestNormal * 0x1p200));
}

inline bool exactQuotientReachesSmallest(float x, float y) {
    // The double quotient lies on the same side of 2^-126 as the exact one: a quotient of 24-bit
    // significands is never that close to a power of two without equalling it.
    return std::fabs(static_cast<double>(x) / static_cast<double>(y)) >=
           Format<Single>::smallestNormal;
}

inline bool exactQuotientReachesSmallest(double x, double y) {
    // The exact quotient reaches 2^-1022 if 2^-1022 * |y| <= |x|. Here |y| lies in [1/2, 2^1023]
    // and |x| below 4, so scaled by 2^200 both terms are normal, and the single rounding of the
    // fused residual keeps its sign.
    return !(std::fma(Format<Double>::smallestNormal * 0x1p200, std::fabs(y),
                      -std::fabs(x) * 0x1p200) > 0.0);
}

// The host's correctly rounded result r of an operation on two normal operands, as the model has
// it: below the smallest normal value +0, on it only if `reaches` says the exact result gets there,
// and checked for range above it.
template <typename H, typename Reaches>
[[gnu::always_inline]] inline H decidedAtTheBottom(H r, Reaches reaches) {
    constexpr H smallest = std::numeric_limits<H>::min();
    const H magnitude = std::fabs(r);
    if (magnitude <= smallest) {
        if (magnitude < smallest || !reaches()) {
            return H{0};
        }
        return r;
    }
    return checkedHost(r);
}

template <typename H>
[[gnu::noinline, gnu::cold]] FormatOf<H> productCarefully(H x, H y) {
    if (Fields::isZero(fromHost(x)) || Fields::isZero(fromHost(y))) {
        return FormatOf<H>{0};
    }
    return fromHost(decidedAtTheBottom(x * y, [&] { return exactProductReachesSmallest(x, y); }));
}

template <typename H>
[[gnu::noinline, gnu::cold]] FormatOf<H> quotientCarefully(H x, H y) {
    if (Fields::isZero(fromHost(y))) {
        Runtime::raiseError(ErrorCodes::divisionByZero);
    }
    if (Fields::isZero(fromHost(x))) {
        return FormatOf<H>{0};
    }
    return fromHost(decidedAtTheBottom(x / y, [&] { return exactQuotientReachesSmallest(x, y); }));
}

// ---- comparison ----

template <typename T>
inline Ordering signOrder(T nonZero, bool nonZeroIsLeft) {
    const bool negative = Fields::sign(nonZero);
    if (nonZeroIsLeft) {
        return negative ? Ordering::less : Ordering::greater;
    }
    return negative ? Ordering::greater : Ordering::less;
}

// The comparison with a zero operand or an all-ones exponent field taking part. The left operand is
// the one examined first.
template <typename H>
[[gnu::noinline, gnu::cold]] Ordering compareCarefully(H x, H y) {
    const auto a = fromHost(x);
    const auto b = fromHost(y);
    const bool za = Fields::isZero(a);
    const bool zb = Fields::isZero(b);
    if (za && zb) {
        return Ordering::equal;
    }
    if (za) {
        // The other operand's sign decides, whatever its exponent field holds.
        return signOrder(b, false);
    }
    if (Fields::isSpecial(a) || Fields::isSpecial(b)) {
        Runtime::raiseError(ErrorCodes::illegalFunctionCall);
    }
    return signOrder(a, true);
}

template <typename H>
[[gnu::always_inline]] inline Ordering hostOrder(H x, H y) {
    // "greater" is decided first: a caller that asks only whether the left operand is greater
    // (every loop test does) is then left with one host comparison.
    return x > y ? Ordering::greater : (x < y ? Ordering::less : Ordering::equal);
}

}  // namespace Numeric::Host
