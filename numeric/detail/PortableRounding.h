// Rounding a Single or Double to a 16-bit integer with integer operations alone, ties to even. Hosts
// without x86's rounding conversion (ARM64 among them) take this way in Numeric::roundToInteger; the
// tests run it on every host against the reference model, so it is checked on x86 too.
#pragma once

#include <cstdint>
#include <optional>

#include "numeric/Fields.h"
#include "numeric/Types.h"

namespace Numeric::Portable {

namespace detail {

// The nearest integer to sign × significand × 2^(unbiased - fractionBits), ties to even, for a
// normal value; nothing when it lies outside -32768..32767.
template <typename Bits>
constexpr std::optional<std::int16_t> nearestInteger(Bits significand, int unbiased, int fractionBits,
                                                     bool negative) {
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
    const int shift = fractionBits - unbiased;
    const Bits one = 1;
    const Bits half = one << (shift - 1);
    const Bits rest = significand & ((one << shift) - 1);
    auto whole = static_cast<std::uint32_t>(significand >> shift);
    if (rest > half || (rest == half && (whole & 1u) != 0)) {
        ++whole;
    }
    if (whole > (negative ? 32768u : 32767u)) {
        return std::nullopt;
    }
    const auto magnitude = static_cast<std::int32_t>(whole);
    return static_cast<std::int16_t>(negative ? -magnitude : magnitude);
}

}  // namespace detail

// Zero patterns (exponent field 0) give 0, as the model reads them.
constexpr std::optional<std::int16_t> roundToInteger(Single x) {
    if (Fields::isZero(x)) {
        return std::int16_t{0};
    }
    return detail::nearestInteger(Fields::fraction(x) | (std::uint32_t{1} << Fields::singleFractionBits),
                                  static_cast<int>(Fields::exponentField(x)) - Fields::singleBias,
                                  Fields::singleFractionBits, Fields::sign(x));
}

constexpr std::optional<std::int16_t> roundToInteger(Double x) {
    if (Fields::isZero(x)) {
        return std::int16_t{0};
    }
    return detail::nearestInteger(Fields::fraction(x) | (std::uint64_t{1} << Fields::doubleFractionBits),
                                  static_cast<int>(Fields::exponentField(x)) - Fields::doubleBias,
                                  Fields::doubleFractionBits, Fields::sign(x));
}

}  // namespace Numeric::Portable
