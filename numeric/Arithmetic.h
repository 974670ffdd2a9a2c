// The strict arithmetic of Single and Double: the fast path that the program uses. It runs on the
// host's IEEE binary32/binary64 hardware and corrects the hardware's answer wherever the numeric
// model differs from IEEE: operands with exponent field 0 are zero, a sum of operands whose exponents
// lie far apart returns the larger one, results too small for a normal value are +0, results too
// large raise Overflow, and there are no infinities, NaNs or subnormals.
//
// The functions are inline because the workload calls them about 900 million times a run.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/Fields.h"
#include "numeric/Types.h"
#include "runtime/Census.h"
#include "runtime/ErrorCode.h"
#include "runtime/Errors.h"

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
              "the fast path needs IEEE binary32 floats");
static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8,
              "the fast path needs IEEE binary64 doubles");
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "the fast path needs FLT_EVAL_METHOD 0 (no extended-precision intermediates)"
#endif

namespace Numeric {

// The fast path computes with the host's binary32/binary64 instructions, which must round to nearest,
// ties to even. prepareHost() puts the host in that state (and turns off flushing of subnormals,
// which no result depends on); start-up calls it once before any arithmetic. hostIsPrepared() says
// whether the host is in that state now.
void prepareHost();
bool hostIsPrepared();

namespace Host {

inline float toHost(Single x) { return std::bit_cast<float>(x.bits); }
inline double toHost(Double x) { return std::bit_cast<double>(x.bits); }
inline Single fromHost(float x) { return Single{std::bit_cast<std::uint32_t>(x)}; }
inline Double fromHost(double x) { return Double{std::bit_cast<std::uint64_t>(x)}; }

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

// The sum of two non-zero operands. Exponents more than `limit` apart return the larger operand
// unchanged, even where rounding the exact sum would give its neighbour.
template <typename T>
inline T sumOfNonZero(T a, T b, std::uint32_t limit) {
    const std::uint32_t ea = Fields::exponentField(a);
    const std::uint32_t eb = Fields::exponentField(b);
    if (ea > eb + limit) [[unlikely]] {
        return a;
    }
    if (eb > ea + limit) [[unlikely]] {
        return b;
    }
    return checkedResult(toHost(a) + toHost(b));
}

}  // namespace Host

// ---- widening and narrowing ----

inline Double toDouble(Single x) {
    Census::count(Census::Op::toDouble);
    if (Fields::isZero(x)) [[unlikely]] {
        return Double{0};
    }
    return Host::fromHost(static_cast<double>(Host::toHost(x)));
}
inline Double toDouble(Double x) { return x; }

inline Single toSingle(Double x) {
    Census::count(Census::Op::toSingle);
    if (Fields::isZero(x)) [[unlikely]] {
        return Single{0};
    }
    const double d = Host::toHost(x);
    const double magnitude = std::fabs(d);
    if (magnitude < 0x1p-126) [[unlikely]] {
        // Rounded to 24 bits, values from the midpoint below 2^-126 upwards become 2^-126; the rest
        // is too small for a normal Single.
        if (magnitude >= 0x1p-126 - 0x1p-151) {
            return Fields::packSingle(Fields::sign(x), 1, 0);
        }
        return Single{0};
    }
    return Host::checkedResult(static_cast<float>(d));
}
inline Single toSingle(Single x) { return x; }

// ---- addition and subtraction ----

inline Single add(Single a, Single b) {
    Census::count(Census::Op::addSingle);
    const bool za = Fields::isZero(a);
    const bool zb = Fields::isZero(b);
    if (za | zb) [[unlikely]] {
        if (za && zb) {
            return Single{0};
        }
        return za ? b : a;
    }
    return Host::sumOfNonZero(a, b, 24);
}

inline Double add(Double a, Double b) {
    Census::count(Census::Op::addDouble);
    const bool za = Fields::isZero(a);
    const bool zb = Fields::isZero(b);
    if (za | zb) [[unlikely]] {
        if (za && zb) {
            return Double{0};
        }
        return za ? b : a;
    }
    return Host::sumOfNonZero(a, b, 53);
}

inline Double add(Single a, Double b) { return add(toDouble(a), b); }
inline Double add(Double a, Single b) {
    const Double wb = toDouble(b);
    return add(a, wb);
}

// a - b is a + (-b): the sign of b is flipped first, so 0 - b gives -b.
inline Single subtract(Single a, Single b) {
    Census::count(Census::Op::subtractSingle);
    const Single nb = Fields::negate(b);
    const bool za = Fields::isZero(a);
    const bool zb = Fields::isZero(b);
    if (za | zb) [[unlikely]] {
        if (za && zb) {
            return Single{0};
        }
        return za ? nb : a;
    }
    return Host::sumOfNonZero(a, nb, 24);
}

inline Double subtract(Double a, Double b) {
    Census::count(Census::Op::subtractDouble);
    const Double nb = Fields::negate(b);
    const bool za = Fields::isZero(a);
    const bool zb = Fields::isZero(b);
    if (za | zb) [[unlikely]] {
        if (za && zb) {
            return Double{0};
        }
        return za ? nb : a;
    }
    return Host::sumOfNonZero(a, nb, 53);
}

inline Double subtract(Single a, Double b) { return subtract(toDouble(a), b); }
inline Double subtract(Double a, Single b) {
    const Double wb = toDouble(b);
    return subtract(a, wb);
}

// ---- multiplication ----

inline Single multiply(Single a, Single b) {
    Census::count(Census::Op::multiplySingle);
    if (Fields::isZero(a) | Fields::isZero(b)) [[unlikely]] {
        return Single{0};
    }
    // The product of two 24-bit significands is exact in a double, so the underflow decision is made
    // on the exact product and the narrowing is the one rounding.
    const double p = static_cast<double>(Host::toHost(a)) * static_cast<double>(Host::toHost(b));
    if (std::fabs(p) < 0x1p-126) [[unlikely]] {
        return Single{0};
    }
    return Host::checkedResult(static_cast<float>(p));
}

inline Double multiply(Double a, Double b) {
    Census::count(Census::Op::multiplyDouble);
    if (Fields::isZero(a) | Fields::isZero(b)) [[unlikely]] {
        return Double{0};
    }
    const double x = Host::toHost(a);
    const double y = Host::toHost(b);
    const double p = x * y;
    const double magnitude = std::fabs(p);
    if (magnitude <= DBL_MIN) [[unlikely]] {
        if (magnitude < DBL_MIN) {
            return Double{0};
        }
        // Rounded to the smallest normal: it counts only if the exact product reaches it. Scaled up
        // by 2^200 the residual is exact and its sign says on which side the exact product lies.
        const double residual = std::fma(std::fabs(x) * 0x1p200, std::fabs(y), -DBL_MIN * 0x1p200);
        if (std::signbit(residual)) {
            return Double{0};
        }
        return Host::fromHost(p);
    }
    return Host::checkedResult(p);
}

inline Double multiply(Single a, Double b) { return multiply(toDouble(a), b); }
inline Double multiply(Double a, Single b) {
    const Double wb = toDouble(b);
    return multiply(a, wb);
}

// ---- division ----

inline Single divide(Single a, Single b) {
    Census::count(Census::Op::divideSingle);
    if (Fields::isZero(b)) [[unlikely]] {
        Runtime::raiseError(ErrorCodes::divisionByZero);
    }
    if (Fields::isZero(a)) [[unlikely]] {
        return Single{0};
    }
    // The double quotient lies on the same side of 2^-126 as the exact one (a quotient of 24-bit
    // significands is never that close to a power of two without equalling it), and rounding it
    // again to 24 bits gives the correctly rounded quotient (53 >= 2 * 24 + 2).
    const double q = static_cast<double>(Host::toHost(a)) / static_cast<double>(Host::toHost(b));
    if (std::fabs(q) < 0x1p-126) [[unlikely]] {
        return Single{0};
    }
    return Host::checkedResult(static_cast<float>(q));
}

inline Double divide(Double a, Double b) {
    Census::count(Census::Op::divideDouble);
    if (Fields::isZero(b)) [[unlikely]] {
        Runtime::raiseError(ErrorCodes::divisionByZero);
    }
    if (Fields::isZero(a)) [[unlikely]] {
        return Double{0};
    }
    const double x = Host::toHost(a);
    const double y = Host::toHost(b);
    const double q = x / y;
    const double magnitude = std::fabs(q);
    if (magnitude <= DBL_MIN) [[unlikely]] {
        if (magnitude < DBL_MIN) {
            return Double{0};
        }
        // Rounded to the smallest normal: the exact quotient counts only if it reaches it, that is
        // if DBL_MIN * |y| <= |x|. Scaled by 2^200 the residual's sign is exact.
        const double residual = std::fma(DBL_MIN * 0x1p200, std::fabs(y), -std::fabs(x) * 0x1p200);
        if (residual > 0.0) {
            return Double{0};
        }
        return Host::fromHost(q);
    }
    return Host::checkedResult(q);
}

inline Double divide(Single a, Double b) { return divide(toDouble(a), b); }
inline Double divide(Double a, Single b) {
    const Double wb = toDouble(b);
    return divide(a, wb);
}

// ---- comparison ----
// The left operand is the one examined first (the counter or variable being tested).

namespace Host {

template <typename T>
inline Ordering signOrder(T nonZero, bool nonZeroIsLeft) {
    const bool negative = Fields::sign(nonZero);
    if (nonZeroIsLeft) {
        return negative ? Ordering::less : Ordering::greater;
    }
    return negative ? Ordering::greater : Ordering::less;
}

template <typename T>
inline Ordering compareNormal(T a, T b) {
    if (Fields::isSpecial(a) | Fields::isSpecial(b)) [[unlikely]] {
        Runtime::raiseError(ErrorCodes::illegalFunctionCall);
    }
    const auto x = toHost(a);
    const auto y = toHost(b);
    return x < y ? Ordering::less : (y < x ? Ordering::greater : Ordering::equal);
}

template <typename T>
inline Ordering compareSame(T a, T b) {
    const bool za = Fields::isZero(a);
    const bool zb = Fields::isZero(b);
    if (za | zb) [[unlikely]] {
        if (za && zb) {
            return Ordering::equal;
        }
        if (za) {
            // The other operand's sign decides, whatever its exponent field holds.
            return signOrder(b, false);
        }
        if (Fields::isSpecial(a)) {
            Runtime::raiseError(ErrorCodes::illegalFunctionCall);
        }
        return signOrder(a, true);
    }
    return compareNormal(a, b);
}

}  // namespace Host

inline Ordering compare(Single a, Single b) {
    Census::count(Census::Op::compareSingle);
    return Host::compareSame(a, b);
}

inline Ordering compare(Double a, Double b) {
    Census::count(Census::Op::compareDouble);
    return Host::compareSame(a, b);
}

// A Single compared with a Double is widened first; the widening keeps an all-ones exponent field
// all ones, so the error rule still applies.
inline Ordering compare(Single a, Double b) { return compare(toDouble(a), b); }
inline Ordering compare(Double a, Single b) {
    const Double wb = toDouble(b);
    return compare(a, wb);
}

// ---- rounding to a 16-bit integer ----

namespace Host {

// Rounds |significand| x 2^(exponent - fractionBits) to the nearest integer, ties to even, for
// magnitudes of at least 0.5. Returns false when the result lies outside -32768..32767.
template <typename Bits>
inline bool roundMagnitude(Bits significand, int unbiased, int fractionBits, bool negative,
                           std::int16_t& out) {
    if (unbiased >= 16) {
        return false;
    }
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

}  // namespace Host

inline std::int16_t roundToInteger(Single x) {
    Census::count(Census::Op::roundToIntegerSingle);
    const std::uint32_t field = Fields::exponentField(x);
    if (field < 126) {  // zero, or a magnitude below 0.5
        return 0;
    }
    std::int16_t result = 0;
    const std::uint32_t significand = Fields::fraction(x) | (1u << 23);
    if (!Host::roundMagnitude(significand, static_cast<int>(field) - Fields::singleBias, 23,
                              Fields::sign(x), result)) [[unlikely]] {
        Runtime::raiseError(ErrorCodes::overflow);
    }
    return result;
}

inline std::int16_t roundToInteger(Double x) {
    Census::count(Census::Op::roundToIntegerDouble);
    const std::uint32_t field = Fields::exponentField(x);
    if (field < 1022) {
        return 0;
    }
    std::int16_t result = 0;
    const std::uint64_t significand = Fields::fraction(x) | (1ull << 52);
    if (!Host::roundMagnitude(significand, static_cast<int>(field) - Fields::doubleBias, 52,
                              Fields::sign(x), result)) [[unlikely]] {
        Runtime::raiseError(ErrorCodes::overflow);
    }
    return result;
}

// ---- constants by bit pattern, and exact small integers ----

constexpr Single singleFromBits(std::uint32_t bits) { return Single{bits}; }
constexpr Double doubleFromBits(std::uint64_t bits) { return Double{bits}; }

// Converts a whole number of magnitude below 2^24 to Single (exact).
inline Single singleFromInteger(std::int32_t value) {
    if (value == 0) {
        return Single{0};
    }
    return Host::fromHost(static_cast<float>(value));
}

}  // namespace Numeric
