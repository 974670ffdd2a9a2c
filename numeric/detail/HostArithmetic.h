// Internals of the fast path: moving bit patterns to and from host floats, and the careful paths
// that the inline operations hand their rare cases to (zero-pattern and tiny operands, results at
// or beyond the edges of the normal range, the far-exponent rule). The careful paths still use the
// host's instructions, but decide every model rule explicitly; they are kept out of line so that
// the inline operations stay small.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "numeric/Fields.h"
#include "numeric/Types.h"
#include "runtime/ErrorCode.h"
#include "runtime/Errors.h"

namespace Numeric::Host {

inline float toHost(Single x) { return std::bit_cast<float>(x.bits); }
inline double toHost(Double x) { return std::bit_cast<double>(x.bits); }
inline Single fromHost(float x) { return Single{std::bit_cast<std::uint32_t>(x)}; }
inline Double fromHost(double x) { return Double{std::bit_cast<std::uint64_t>(x)}; }

// Patterns shifted left by one lose their sign and bring the exponent field to the top, so one
// unsigned comparison tests a range of exponent fields.
inline constexpr std::uint32_t singleField(std::uint32_t field) { return field << 24; }
inline constexpr std::uint64_t doubleField(std::uint64_t field) { return field << 53; }

// A hardware result with exponent field 0 (a subnormal or a zero of either sign) is +0 in the model;
// an all-ones exponent field (infinity) is an overflow.
inline Single checkedResult(float r) {
    const Single s = fromHost(r);
    const std::uint32_t field = Fields::exponentField(s);
    if (field == 0) [[unlikely]] {
        return Single{0};
    }
    if (field == Fields::singleExponentAllOnes) [[unlikely]] {
        Runtime::raiseError(ErrorCodes::overflow);
    }
    return s;
}

inline Double checkedResult(double r) {
    const Double d = fromHost(r);
    const std::uint32_t field = Fields::exponentField(d);
    if (field == 0) [[unlikely]] {
        return Double{0};
    }
    if (field == Fields::doubleExponentAllOnes) [[unlikely]] {
        Runtime::raiseError(ErrorCodes::overflow);
    }
    return d;
}

// ---- sums ----

// The sum with every rule decided explicitly: a zero operand returns the other one, two zeros give
// +0, exponents more than `limit` apart return the larger operand unchanged (even where rounding the
// exact sum would give its neighbour), and the host's sum is then checked for range. Sums of
// operands no more than `limit` apart are exact whenever they fall below the normal range, so the
// host's subnormal (or flushed) result correctly becomes +0.
template <typename T>
[[gnu::noinline, gnu::cold]] T sumCarefully(T a, T b, std::uint32_t limit) {
    const bool za = Fields::isZero(a);
    const bool zb = Fields::isZero(b);
    if (za && zb) {
        return T{};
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
    return checkedResult(toHost(a) + toHost(b));
}

// The sum of two Single patterns: the host's sum, kept unless its exponent field says it may differ
// from the model's. Where the two can differ:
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
// the careful way.
inline Single sumSingle(Single a, Single b) {
    const Single r = fromHost(toHost(a) + toHost(b));
    if ((r.bits << 1) - singleField(26) >= singleField(254 - 26 + 1) ||
        ((r.bits + 1) & Fields::singleFractionMask) == 0) [[unlikely]] {
        return sumCarefully(a, b, 24);
    }
    return r;
}

// The same for Double: a zero pattern changes nothing against a value of field 55 or more (2^-968),
// so sums of field 55..2046 are kept, and 54 is the exponent distance from which the host already
// returns the larger operand.
inline Double sumDouble(Double a, Double b) {
    const Double r = fromHost(toHost(a) + toHost(b));
    if ((r.bits << 1) - doubleField(55) >= doubleField(2046 - 55 + 1) ||
        ((r.bits + 1) & Fields::doubleFractionMask) == 0) [[unlikely]] {
        return sumCarefully(a, b, 53);
    }
    return r;
}

// ---- products and quotients ----
// The inline operations multiply or divide on the host when both operands are normal and keep the
// result when its exponent field lies in 2..max-1: that result is the correctly rounded one and the
// exact value is well inside the normal range. Everything else comes here.

[[gnu::noinline, gnu::cold]] inline Single productCarefully(Single a, Single b) {
    if (Fields::isZero(a) || Fields::isZero(b)) {
        return Single{0};
    }
    // The product of two 24-bit significands is exact in a double, so the underflow decision is made
    // on the exact product and the narrowing is the one rounding.
    const double p = static_cast<double>(toHost(a)) * static_cast<double>(toHost(b));
    if (std::fabs(p) < 0x1p-126) {
        return Single{0};
    }
    return checkedResult(static_cast<float>(p));
}

[[gnu::noinline, gnu::cold]] inline Double productCarefully(Double a, Double b) {
    if (Fields::isZero(a) || Fields::isZero(b)) {
        return Double{0};
    }
    const double x = toHost(a);
    const double y = toHost(b);
    const double p = x * y;
    const double magnitude = std::fabs(p);
    if (magnitude <= DBL_MIN) {
        if (magnitude < DBL_MIN) {
            return Double{0};
        }
        // Rounded to the smallest normal: it counts only if the exact product reaches it. Here |x|
        // and |y| are below 2, so scaled up by 2^200 nothing overflows or underflows, the residual
        // x*y - 2^-1022 is formed exactly and rounded once, and its sign is the exact one.
        const double residual = std::fma(std::fabs(x) * 0x1p200, std::fabs(y), -DBL_MIN * 0x1p200);
        if (std::signbit(residual)) {
            return Double{0};
        }
        return fromHost(p);
    }
    return checkedResult(p);
}

[[gnu::noinline, gnu::cold]] inline Single quotientCarefully(Single a, Single b) {
    if (Fields::isZero(b)) {
        Runtime::raiseError(ErrorCodes::divisionByZero);
    }
    if (Fields::isZero(a)) {
        return Single{0};
    }
    // The double quotient lies on the same side of 2^-126 as the exact one (a quotient of 24-bit
    // significands is never that close to a power of two without equalling it), and rounding it
    // again to 24 bits gives the correctly rounded quotient (53 >= 2 * 24 + 2).
    const double q = static_cast<double>(toHost(a)) / static_cast<double>(toHost(b));
    if (std::fabs(q) < 0x1p-126) {
        return Single{0};
    }
    return checkedResult(static_cast<float>(q));
}

[[gnu::noinline, gnu::cold]] inline Double quotientCarefully(Double a, Double b) {
    if (Fields::isZero(b)) {
        Runtime::raiseError(ErrorCodes::divisionByZero);
    }
    if (Fields::isZero(a)) {
        return Double{0};
    }
    const double x = toHost(a);
    const double y = toHost(b);
    const double q = x / y;
    const double magnitude = std::fabs(q);
    if (magnitude <= DBL_MIN) {
        if (magnitude < DBL_MIN) {
            return Double{0};
        }
        // Rounded to the smallest normal: the exact quotient counts only if it reaches it, that is
        // if 2^-1022 * |y| <= |x|. Here |y| lies in [1/2, 2^1023] and |x| below 4, so scaled by 2^200
        // both terms are normal, and the single rounding of the fused residual keeps its sign.
        const double residual = std::fma(DBL_MIN * 0x1p200, std::fabs(y), -std::fabs(x) * 0x1p200);
        if (residual > 0.0) {
            return Double{0};
        }
        return fromHost(q);
    }
    return checkedResult(q);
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
template <typename T>
[[gnu::noinline, gnu::cold]] Ordering compareCarefully(T a, T b) {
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

template <typename T>
inline Ordering hostOrder(T a, T b) {
    const auto x = toHost(a);
    const auto y = toHost(b);
    return x < y ? Ordering::less : (y < x ? Ordering::greater : Ordering::equal);
}

// ---- rounding to a 16-bit integer ----

// Rounds |significand| x 2^(exponent - fractionBits) to the nearest integer, ties to even, for
// magnitudes of at least 0.5 and exponents below 16. Returns false when the result lies outside
// -32768..32767.
template <typename Bits>
inline bool roundMagnitude(Bits significand, int unbiased, int fractionBits, bool negative,
                           std::int16_t& out) {
    const int shift = fractionBits - unbiased;  // at least fractionBits - 15, at most fractionBits + 1
    const Bits one = 1;
    const Bits half = one << (shift - 1);
    const Bits rest = significand & ((one << shift) - 1);
    std::uint32_t whole = static_cast<std::uint32_t>(significand >> shift);
    if (rest > half || (rest == half && (whole & 1u) != 0)) {
        ++whole;
    }
    if (negative) {
        if (whole > 32768u) {
            return false;
        }
        out = static_cast<std::int16_t>(-static_cast<std::int32_t>(whole));
    } else {
        if (whole > 32767u) {
            return false;
        }
        out = static_cast<std::int16_t>(whole);
    }
    return true;
}

}  // namespace Numeric::Host
