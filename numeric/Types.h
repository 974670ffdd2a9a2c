// The two floating-point value types of the numeric core. They hold bit patterns, never host floats,
// so no host arithmetic can happen on them by accident.
#pragma once

#include <cstdint>

// IEEE 754 binary32 layout: sign, 8-bit exponent field (bias 127), 23-bit fraction.
struct Single {
    std::uint32_t bits = 0;
    friend constexpr bool operator==(Single, Single) = default;
};

// IEEE 754 binary64 layout: sign, 11-bit exponent field (bias 1023), 52-bit fraction.
struct Double {
    std::uint64_t bits = 0;
    friend constexpr bool operator==(Double, Double) = default;
};

namespace Numeric {

enum class Ordering : std::int8_t { less = -1, equal = 0, greater = 1 };

}  // namespace Numeric
