// The two formats' parameters in one place (Format<T>), and field access built on them: sign,
// exponent field, fraction, and packing them back.
#pragma once

#include <concepts>
#include <cstdint>

#include "numeric/Types.h"

namespace Numeric {

template <typename T>
struct Format;

// IEEE binary32: sign, 8-bit exponent field, 23-bit fraction.
template <>
struct Format<Single> {
    using Bits = std::uint32_t;
    using HostType = float;
    static constexpr int fractionBits = 23;
    static constexpr int bias = 127;
    static constexpr std::uint32_t allOnes = 0xFF;  // the exponent field of no value
    static constexpr Bits signBit = Bits{1} << 31;
    // The significand's width with its hidden bit. A sum of operands whose exponents lie further
    // apart than this returns the larger one.
    static constexpr int significandBits = 24;
    // How many exponent fields, from 2 up to allOnes - 1, hold a host product or quotient of two
    // normal operands that is the model's as it stands.
    static constexpr std::uint32_t keptFields = 253;
};

// IEEE binary64: sign, 11-bit exponent field, 52-bit fraction.
template <>
struct Format<Double> {
    using Bits = std::uint64_t;
    using HostType = double;
    static constexpr int fractionBits = 52;
    static constexpr int bias = 1023;
    static constexpr std::uint32_t allOnes = 0x7FF;
    static constexpr Bits signBit = Bits{1} << 63;
    static constexpr int significandBits = 53;
    static constexpr std::uint32_t keptFields = 2045;
};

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

static_assert(Format<Single>::significandBits == Format<Single>::fractionBits + 1);
static_assert(Format<Double>::significandBits == Format<Double>::fractionBits + 1);
static_assert(Format<Single>::keptFields == Format<Single>::allOnes - 2);
static_assert(Format<Double>::keptFields == Format<Double>::allOnes - 2);
static_assert(Format<Single>::bias == (Format<Single>::allOnes >> 1));
static_assert(Format<Double>::bias == (Format<Double>::allOnes >> 1));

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
