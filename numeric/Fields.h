// The two formats' parameters in one place (Format<T>), and field access built on them: sign,
// exponent field, fraction, and packing them back.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

#include "numeric/Types.h"

namespace Numeric {

// The parameters of an IEEE binary format, every one derived from the widths of its fraction and
// exponent fields.
template <typename B, typename H, int fractionWidth, int exponentWidth>
struct BinaryFormat {
    using Bits = B;
    using HostType = H;
    static constexpr int fractionBits = fractionWidth;
    // The exponent field of no value (the infinity and not-a-number patterns), and the field of the
    // largest normal values below it.
    static constexpr std::uint32_t allOnes = (std::uint32_t{1} << exponentWidth) - 1;
    static constexpr std::uint32_t largestField = allOnes - 1;
    static constexpr int bias = static_cast<int>(allOnes >> 1);
    static constexpr Bits signBit = Bits{1} << (fractionWidth + exponentWidth);
    // The significand's width with its hidden bit. A sum of operands whose exponents lie further
    // apart than this returns the larger one.
    static constexpr int significandBits = fractionWidth + 1;
    // The exponent field from which the lowest fraction bit counts 1: from there up every value is a
    // whole number.
    static constexpr std::uint32_t unitField = static_cast<std::uint32_t>(bias + fractionWidth);
    // How many exponent fields, from 2 up to largestField, hold a host product or quotient of two
    // normal operands that is the model's as it stands.
    static constexpr std::uint32_t keptFields = largestField - 1;
    // The smallest normal magnitude, 2^(1 - bias): exponent field 1, fraction 0. Every magnitude
    // below it is zero in the model.
    static constexpr H smallestNormal = std::bit_cast<H>(Bits{1} << fractionWidth);
};

template <typename T>
struct Format;

// IEEE binary32: sign, 8-bit exponent field, 23-bit fraction.
template <>
struct Format<Single> : BinaryFormat<std::uint32_t, float, 23, 8> {};

// IEEE binary64: sign, 11-bit exponent field, 52-bit fraction.
template <>
struct Format<Double> : BinaryFormat<std::uint64_t, double, 52, 11> {};

static_assert(Format<Single>::bias == 127 && Format<Single>::signBit == 0x8000'0000u);
static_assert(Format<Double>::bias == 1023 && Format<Double>::signBit == 0x8000'0000'0000'0000u);
static_assert(Format<Single>::smallestNormal == 0x1p-126f &&
              Format<Double>::smallestNormal == 0x1p-1022);

// Single or Double.
template <typename T>
concept FloatFormat = std::same_as<T, Single> || std::same_as<T, Double>;

template <FloatFormat T>
inline constexpr typename Format<T>::Bits fractionMask = (typename Format<T>::Bits{1}
                                                          << Format<T>::fractionBits) -
                                                         1;
template <FloatFormat T>
inline constexpr typename Format<T>::Bits exponentMask =
    static_cast<typename Format<T>::Bits>(Format<T>::allOnes) << Format<T>::fractionBits;

// The exponent field of 2^power, and of every value from there up to 2^(power + 1).
template <FloatFormat T>
constexpr std::uint32_t fieldOfPower(int power) {
    return static_cast<std::uint32_t>(Format<T>::bias + power);
}

}  // namespace Numeric

namespace Numeric::Fields {

template <FloatFormat T>
constexpr bool sign(T x) {
    return (x.bits & Format<T>::signBit) != 0;
}
template <FloatFormat T>
constexpr std::uint32_t exponentField(T x) {
    return static_cast<std::uint32_t>((x.bits & exponentMask<T>) >> Format<T>::fractionBits);
}
template <FloatFormat T>
constexpr typename Format<T>::Bits fraction(T x) {
    return x.bits & fractionMask<T>;
}

// An exponent field of 0 makes the value zero, whatever the fraction and sign hold.
template <FloatFormat T>
constexpr bool isZero(T x) {
    return (x.bits & exponentMask<T>) == 0;
}
// All-ones exponent: an infinity or not-a-number pattern, which no operation produces.
template <FloatFormat T>
constexpr bool isSpecial(T x) {
    return (x.bits & exponentMask<T>) == exponentMask<T>;
}

template <FloatFormat T>
constexpr T pack(bool negative, typename Format<T>::Bits exponent,
                 typename Format<T>::Bits fractionBits) {
    using Bits = typename Format<T>::Bits;
    return T{(negative ? Format<T>::signBit : Bits{0}) | (exponent << Format<T>::fractionBits) |
             (fractionBits & fractionMask<T>)};
}

template <FloatFormat T>
constexpr T negate(T x) {
    return T{x.bits ^ Format<T>::signBit};
}
template <FloatFormat T>
constexpr T absolute(T x) {
    return T{x.bits & ~Format<T>::signBit};
}

}  // namespace Numeric::Fields
