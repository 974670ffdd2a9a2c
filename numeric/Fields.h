// Field access for the two formats: sign, exponent field, fraction, and packing them back.
#pragma once

#include <cstdint>

#include "numeric/Types.h"

namespace Numeric::Fields {

inline constexpr std::uint32_t singleSignMask = 0x8000'0000u;
inline constexpr std::uint32_t singleExponentMask = 0x7F80'0000u;
inline constexpr std::uint32_t singleFractionMask = 0x007F'FFFFu;
inline constexpr int singleBias = 127;
inline constexpr int singleFractionBits = 23;
inline constexpr std::uint32_t singleExponentAllOnes = 0xFF;

inline constexpr std::uint64_t doubleSignMask = 0x8000'0000'0000'0000ull;
inline constexpr std::uint64_t doubleExponentMask = 0x7FF0'0000'0000'0000ull;
inline constexpr std::uint64_t doubleFractionMask = 0x000F'FFFF'FFFF'FFFFull;
inline constexpr int doubleBias = 1023;
inline constexpr int doubleFractionBits = 52;
inline constexpr std::uint64_t doubleExponentAllOnes = 0x7FF;

constexpr bool sign(Single x) { return (x.bits & singleSignMask) != 0; }
constexpr bool sign(Double x) { return (x.bits & doubleSignMask) != 0; }
constexpr std::uint32_t exponentField(Single x) { return (x.bits & singleExponentMask) >> 23; }
constexpr std::uint32_t exponentField(Double x) {
    return static_cast<std::uint32_t>((x.bits & doubleExponentMask) >> 52);
}
constexpr std::uint32_t fraction(Single x) { return x.bits & singleFractionMask; }
constexpr std::uint64_t fraction(Double x) { return x.bits & doubleFractionMask; }

// An exponent field of 0 makes the value zero, whatever the fraction and sign hold.
constexpr bool isZero(Single x) { return (x.bits & singleExponentMask) == 0; }
constexpr bool isZero(Double x) { return (x.bits & doubleExponentMask) == 0; }
// All-ones exponent: an infinity or not-a-number pattern, which no operation produces.
constexpr bool isSpecial(Single x) { return (x.bits & singleExponentMask) == singleExponentMask; }
constexpr bool isSpecial(Double x) { return (x.bits & doubleExponentMask) == doubleExponentMask; }

constexpr Single packSingle(bool negative, std::uint32_t exponent, std::uint32_t fractionBits) {
    return Single{(negative ? singleSignMask : 0u) | (exponent << 23) | (fractionBits & singleFractionMask)};
}
constexpr Double packDouble(bool negative, std::uint64_t exponent, std::uint64_t fractionBits) {
    return Double{(negative ? doubleSignMask : 0ull) | (exponent << 52) | (fractionBits & doubleFractionMask)};
}

constexpr Single negate(Single x) { return Single{x.bits ^ singleSignMask}; }
constexpr Double negate(Double x) { return Double{x.bits ^ doubleSignMask}; }
constexpr Single absolute(Single x) { return Single{x.bits & ~singleSignMask}; }
constexpr Double absolute(Double x) { return Double{x.bits & ~doubleSignMask}; }

}  // namespace Numeric::Fields
