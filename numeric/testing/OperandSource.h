// A source of operands aimed at the places where the fast path and the reference model are most
// likely to part: exponents 23-25 and 52-54 apart, ties, carries out of rounding, results at the
// edges of the normal range, exponent-0 patterns, negative zero, all-ones exponent fields wherever an
// operation accepts them, and seeded random bit patterns.
#pragma once

#include <cstdint>

#include "numeric/testing/Agreement.h"

namespace TestSupport {

struct Operands {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
};

// A seeded stream of operands for any operation. The same seed gives the same stream.
class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed) : state_(seed) {}
    Operands next(Operation op);
    std::uint64_t random();

private:
    std::uint64_t state_;
};

}  // namespace TestSupport
