// Rounding to the nearest whole number, ties to even, with integer operations alone: the fast
// path's one such rounding. The math functions' reductions round with it
// (MathKernels::nearestWhole), and hosts without x86's rounding conversion (ARM64 among them) round a
// Single or Double to a 16-bit integer with it in Numeric::roundToInteger; the tests run it on every
// host against the reference model, so it is checked on x86 too.
#pragma once

#include <cstdint>
#include <optional>

#include "numeric/Fields.h"
#include "numeric/Types.h"

namespace Numeric::Portable {

// significand x 2^-shift rounded to the nearest whole number, ties to even, for shift 1 up to the
// width of Bits less one. Without a branch: the sine and cosine reductions round every argument.
template <typename Bits>
constexpr Bits roundedShift(Bits significand, int shift) {
    const Bits one = 1;
    const Bits half = one << (shift - 1);
    const Bits rest = significand & ((one << shift) - one);
    const Bits whole = significand >> shift;
    // Up when above the half, or on it with an odd whole part.
    return whole +
           (static_cast<Bits>(rest > half) | (static_cast<Bits>(rest == half) & whole & one));
}

// The nearest integer to x, ties to even; nothing when it lies outside -32768..32767. Zero patterns
// (exponent field 0) give 0, as the model reads them.
template <FloatFormat T>
constexpr std::optional<std::int16_t> roundToInteger(T x) {
    using Bits = typename Format<T>::Bits;
    if (Fields::isZero(x)) {
        return std::int16_t{0};
    }
    const int unbiased = static_cast<int>(Fields::exponentField(x)) - Format<T>::bias;
    if (unbiased < -1) {  // below 0.5
        return std::int16_t{0};
    }
    // From 2^16 up no rounding brings a magnitude back into range. Below it the magnitude may still
    // round to 32768, which -32768 can hold: every value from -32768.5 to -32768 gives -32768.
    if (unbiased >= 16) {
        return std::nullopt;
    }
    // Bits below the binary point: from fractionBits - 15 up to fractionBits + 1 (a magnitude in
    // [0.5, 1) has its leading bit in the half's place), so the half's bit always exists.
    const Bits significand = Fields::fraction(x) | (Bits{1} << Format<T>::fractionBits);
    const int shift = Format<T>::fractionBits - unbiased;
    const auto whole = static_cast<std::uint32_t>(roundedShift(significand, shift));
    const bool negative = Fields::sign(x);
    if (whole > (negative ? 32768u : 32767u)) {
        return std::nullopt;
    }
    const auto magnitude = static_cast<std::int32_t>(whole);
    return static_cast<std::int16_t>(negative ? -magnitude : magnitude);
}

}  // namespace Numeric::Portable
