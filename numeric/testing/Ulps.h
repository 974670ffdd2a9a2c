// Distances in units in the last place, and the once-rounded value of an exact result under the
// model's rules: what the accuracy sweeps measure the math functions against. Not part of the
// program.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "numeric/Fields.h"

namespace TestSupport {

// Orders patterns along the number line; every zero pattern is 0.
template <Numeric::FloatFormat T>
std::int64_t orderOfValue(T x) {
    if (Numeric::Fields::isZero(x)) {
        return 0;
    }
    const auto magnitude = static_cast<std::int64_t>(Numeric::Fields::absolute(x).bits) -
                           static_cast<std::int64_t>(Numeric::fractionMask<T>);
    return Numeric::Fields::sign(x) ? -magnitude : magnitude;
}

inline std::int64_t orderOf(std::uint32_t bits) { return orderOfValue(Single{bits}); }
inline std::int64_t orderOf(std::uint64_t bits) { return orderOfValue(Double{bits}); }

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
