// Internals shared by the math functions: their constants, the approximating polynomials inside the
// reduced ranges, rounding to a whole number, scaling by a power of two, and the uncounted kernels
// that one function borrows from another (power from the logarithm and the exponential). Every step
// uses the strict operations of numeric/Arithmetic.h, or the host's own where a stated range shows
// that they give the same result.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "numeric/Arithmetic.h"
#include "numeric/Fields.h"
#include "numeric/Types.h"
#include "numeric/detail/PortableRounding.h"

namespace Numeric::MathKernels {

inline constexpr Single singleOne{0x3F800000u};
inline constexpr Single singleHalf{0x3F000000u};
// 2^23: from here up every Single is a whole number, its fraction bits all in the integer part.
inline constexpr Single singleWholeFrom =
    Fields::pack<Single>(false, fieldOfPower<Single>(Format<Single>::fractionBits), 0);
inline constexpr Double doubleOne{0x3FF0000000000000ull};
inline constexpr Double doubleHalf{0x3FE0000000000000ull};

// ln 2 in two parts: the high part has few bits, so n times it is exact.
inline constexpr Single ln2HighSingle{0x3F318000u};  // 0.693359375
inline constexpr Single ln2LowSingle{0xB95E8083u};  // -0.00021219444
inline constexpr Double ln2HighDouble{0x3FE6300000000000ull};  // 0.693359375
inline constexpr Double ln2LowDouble{0xBF2BD0105C610CA8ull};  // -2.1219444005469057e-4
inline constexpr Single log2eSingle{0x3FB8AA3Bu};  // 1.442695
inline constexpr Double log2eDouble{0x3FF71547652B82FEull};  // 1.4426950408889634

// The exponential's limits: above the first the result overflows, below the second it is +0.
inline constexpr Single exponentialUpperSingle{0x42B17216u};  // 88.722824
inline constexpr Single exponentialLowerSingle{0xC2AEAC4Eu};  // -87.336533

// c[0] + u c[1] + ... + u^(N-1) c[N-1] by Estrin's scheme: neighbouring coefficients are paired
// as c[2i] + u c[2i+1] and the pairs evaluated the same way in u^2. The pairs are independent, so
// the chain of dependent operations is about half as long as Horner's rule, at the same count of
// operations and with each step rounded.
template <typename T, std::size_t N>
inline T polynomial(T u, const std::array<T, N>& c) {
    if constexpr (N == 1) {
        return c[0];
    } else {
        std::array<T, (N + 1) / 2> pairs{};
        for (std::size_t i = 0; i < N / 2; ++i) {
            pairs[i] = add(c[2 * i], multiply(c[2 * i + 1], u));
        }
        if constexpr (N % 2 == 1) {
            pairs[N / 2] = c[N - 1];
        }
        return polynomial(multiply(u, u), pairs);
    }
}

// The same evaluation, step for step, on host floats or doubles, for ranges where each step is
// proven to be a normal value that the strict operation would give unchanged; the caller states the
// range argument. With contraction off, every step is the one rounded IEEE operation.
template <typename H, std::size_t N>
inline H hostEstrin(H u, const std::array<H, N>& c) {
    if constexpr (N == 1) {
        return c[0];
    } else {
        std::array<H, (N + 1) / 2> pairs{};
        for (std::size_t i = 0; i < N / 2; ++i) {
            pairs[i] = c[2 * i] + c[2 * i + 1] * u;
        }
        if constexpr (N % 2 == 1) {
            pairs[N / 2] = c[N - 1];
        }
        return hostEstrin(u * u, pairs);
    }
}

template <typename H, typename T, std::size_t N>
inline H hostPolynomial(H u, const std::array<T, N>& c) {
    std::array<H, N> host{};
    for (std::size_t i = 0; i < N; ++i) {
        host[i] = Host::toHost(c[i]);
    }
    return hostEstrin(u, host);
}

// Whether a host sum or product, formed from operands that are model values (+0 or normal), is the
// strict result, by the rules the fast path of numeric/Arithmetic.h decides on (the product's
// operands both non-zero). A chain of host steps is the chain of strict steps when every step
// passes; the callers test the whole chain once, beside it, and take the strict steps otherwise.
using Host::keptProduct;
using Host::keptSum;

// A non-negative value rounded to the nearest whole number, ties to even, and whether it is odd.
// Inline: the sine and cosine reductions call it on every argument.
template <FloatFormat T>
struct Whole {
    T value;
    bool odd;
};
using WholeSingle = Whole<Single>;
using WholeDouble = Whole<Double>;

template <FloatFormat T>
inline Whole<T> nearestWhole(T q) {
    using Bits = typename Format<T>::Bits;
    constexpr int bits = Format<T>::fractionBits;
    const std::uint32_t field = Fields::exponentField(q);
    if (field < Format<T>::bias - 1) {  // zero or below 0.5
        return {T{0}, false};
    }
    // From this field on the lowest fraction bit counts 1.
    constexpr std::uint32_t unitField = Format<T>::unitField;
    if (field >= unitField) {
        const bool odd = field == unitField && (q.bits & 1u) != 0;
        return {Fields::absolute(q), odd};
    }
    const auto shift = static_cast<int>(unitField - field);  // 1 .. significandBits
    const Bits significand = Fields::fraction(q) | (Bits{1} << bits);
    const Bits whole = Portable::roundedShift(significand, shift);
    // whole < 2^significandBits, so the conversion is exact.
    if constexpr (std::is_same_v<T, Single>) {
        return {singleFromInteger(static_cast<std::int32_t>(whole)), (whole & 1u) != 0};
    } else {
        return {Host::fromHost(static_cast<double>(whole)), (whole & 1u) != 0};
    }
}

// True when truncation leaves x unchanged (zero counts as whole).
inline bool isWhole(Single x) {
    constexpr std::uint32_t unitField = Format<Single>::unitField;
    const std::uint32_t field = Fields::exponentField(x);
    if (field == 0) {
        return true;
    }
    if (field < Format<Single>::bias) {
        return false;
    }
    if (field >= unitField) {
        return true;
    }
    const std::uint32_t fractionMask = (1u << (unitField - field)) - 1u;
    return (x.bits & fractionMask) == 0;
}

// e^g for |g| up to about ln 2 / 2, before scaling.
Single exponentialKernel(Single g);
Double exponentialKernel(Double g);

// Multiplies a positive normal value by 2^n by adding n to its exponent field. A result below the
// normal range is +0; one that reaches the all-ones field raises Overflow.
Single scaleByPowerOfTwo(Single x, int n);
Double scaleByPowerOfTwo(Double x, int n);

// sin(r + rLow) on the reduced range, rLow the part of the remainder that r could not hold.
Double sineKernel(Double r, Double rLow);

// The natural logarithm of a positive normal value as a high part n x 0.693359375 (exact) and a low
// part ln m + n x (-0.00021219444); their sum is ln x.
template <FloatFormat T>
struct LogParts {
    T high;
    T low;
};
LogParts<Double> logParts(Double x);

}  // namespace Numeric::MathKernels
