// Distances in units in the last place, and the once-rounded value of an exact result under the
// model's rules: what the accuracy sweeps measure the math functions against. Not part of the
// program.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace TestSupport {

// Orders Single patterns along the number line; every zero pattern is 0.
inline std::int64_t orderOf(std::uint32_t bits) {
    if ((bits & 0x7F80'0000u) == 0) {
        return 0;
    }
    const auto magnitude = static_cast<std::int64_t>(bits & 0x7FFF'FFFFu) - 0x7F'FFFF;
    return (bits & 0x8000'0000u) != 0 ? -magnitude : magnitude;
}

// Orders Double patterns along the number line; every zero pattern is 0.
inline std::int64_t orderOf(std::uint64_t bits) {
    if ((bits & 0x7FF0'0000'0000'0000ull) == 0) {
        return 0;
    }
    const auto magnitude =
        static_cast<std::int64_t>(bits & 0x7FFF'FFFF'FFFF'FFFFull) - 0xF'FFFF'FFFF'FFFFll;
    return (bits & 0x8000'0000'0000'0000ull) != 0 ? -magnitude : magnitude;
}

// The exact value rounded once to Single. A rounded magnitude below 2^-126 is +0; a value just
// below 2^-126 that rounds up to it stays.
inline std::uint32_t roundedSingle(long double exact) {
    const long double magnitude = std::fabs(exact);
    if (magnitude < static_cast<long double>(FLT_MIN)) {
        if (magnitude >= static_cast<long double>(FLT_MIN) * (1.0L - 0x1p-25L)) {
            return std::bit_cast<std::uint32_t>(std::copysign(FLT_MIN, static_cast<float>(exact)));
        }
        return 0;
    }
    return std::bit_cast<std::uint32_t>(static_cast<float>(exact));
}

// The exact value rounded once to Double, +0 below 2^-1022.
inline std::uint64_t roundedDouble(long double exact) {
    if (std::fabs(exact) < static_cast<long double>(DBL_MIN)) {
        return 0;
    }
    return std::bit_cast<std::uint64_t>(static_cast<double>(exact));
}

}  // namespace TestSupport
