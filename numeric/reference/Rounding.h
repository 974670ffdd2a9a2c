// Internals of the reference model: unpacking (the formats' parameters are Format<T> of
// numeric/Fields.h), the sticky right shift and the one rounding step that every operation of a
// format ends in. All rounding, underflow and overflow decisions of the model are made in
// roundAndPack.
#pragma once

#include <cstdint>

#include "errors/ErrorCode.h"
#include "errors/Raise.h"
#include "numeric/Fields.h"
#include "numeric/Types.h"
#include "numeric/reference/TwoHalves.h"

namespace Numeric::Reference::detail {

// Products and quotients of Double significands need up to 109 bits: the compiler's 128-bit integer
// where it has one, two 64-bit halves elsewhere (32-bit hosts).
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Wide;
#else
using Wide = TwoHalves;
#endif

// A working significand carries three bits below the format's last bit: guard, round and sticky.
// Normalised, its leading 1 sits at bit `top`.
inline constexpr int extraBits = 3;
template <typename T>
inline constexpr int top = Format<T>::fractionBits + extraBits;

template <typename T>
constexpr bool negative(T x) {
    return Fields::sign(x);
}
template <typename T>
constexpr int exponentOf(T x) {
    return static_cast<int>(Fields::exponentField(x));
}
// The significand with its hidden leading 1.
template <typename T>
constexpr std::uint64_t significandOf(T x) {
    return static_cast<std::uint64_t>(Fields::fraction(x)) |
           (std::uint64_t{1} << Format<T>::fractionBits);
}
template <typename T>
constexpr bool isZero(T x) {
    return exponentOf(x) == 0;
}
template <typename T>
constexpr bool isAllOnes(T x) {
    return Fields::isSpecial(x);
}

template <typename T>
constexpr T pack(bool sign, int exponent, std::uint64_t fractionBits) {
    using Bits = typename Format<T>::Bits;
    return Fields::pack<T>(sign, static_cast<Bits>(exponent), static_cast<Bits>(fractionBits));
}

// Shifts right by `count`, ORing every bit shifted out into bit 0 (the sticky bit).
template <typename U>
constexpr U shiftRightSticky(U value, int count) {
    constexpr int width = static_cast<int>(sizeof(U) * 8);
    if (count <= 0) {
        return value;
    }
    if (count >= width) {
        return value != 0 ? U{1} : U{0};
    }
    const U lost = value & ((U{1} << count) - 1);
    return (value >> count) | (lost != 0 ? U{1} : U{0});
}

// Where underflow is decided: arithmetic looks at the exponent before rounding (a product just below
// the smallest normal value is +0 even if it would round up to it); narrowing looks at the rounded
// value.
enum class Underflow : std::uint8_t { beforeRounding, afterRounding };

// The rounding step: `significand` has its leading 1 at bit top<T> and guard, round and sticky in its
// three lowest bits; `exponent` is the biased exponent of that leading 1. Rounds to nearest, ties to
// even; a carry out of rounding raises the exponent. Too small gives +0, too large raises Overflow.
template <typename T>
T roundAndPack(bool sign, int exponent, std::uint64_t significand, Underflow underflow) {
    constexpr int fractionBits = Format<T>::fractionBits;
    if (underflow == Underflow::beforeRounding && exponent <= 0) {
        return T{};
    }
    const std::uint64_t low = significand & 0x7u;
    std::uint64_t kept = significand >> extraBits;
    const bool guard = (low & 0x4u) != 0;
    const bool roundOrSticky = (low & 0x3u) != 0;
    if (guard && (roundOrSticky || (kept & 1u) != 0)) {
        ++kept;
        if (kept >> (fractionBits + 1) != 0) {
            kept >>= 1;
            ++exponent;
        }
    }
    if (exponent <= 0) {
        return T{};
    }
    if (exponent >= static_cast<int>(Format<T>::allOnes)) {
        Runtime::raiseError(ErrorCodes::overflow);
    }
    return pack<T>(sign, exponent, kept);
}

}  // namespace Numeric::Reference::detail
