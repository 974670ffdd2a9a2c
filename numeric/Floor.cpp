// Numeric::floor: the greatest whole number not above x, by clearing fraction bits.
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "numeric/MathKernels.h"

namespace Numeric {

Single floor(Single x) {
    Census::count(Census::Op::floorSingle);
    constexpr std::uint32_t unitField = Format<Single>::unitField;
    const std::uint32_t field = Fields::exponentField(x);
    if (field >= unitField) {  // 2^23 or more: already whole
        return x;
    }
    if (field < Format<Single>::bias) {
        // Below 1 the truncation is a zero with x's sign. A pattern with exponent field 0 is itself
        // a zero, so it never differs from its truncation.
        const Single truncated{x.bits & Format<Single>::signBit};
        if (field != 0 && Fields::sign(x)) {
            return subtract(truncated, MathKernels::singleOne);
        }
        return truncated;
    }
    const Single truncated{x.bits & ~((1u << (unitField - field)) - 1u)};
    if (Fields::sign(x) && truncated != x) {
        return subtract(truncated, MathKernels::singleOne);
    }
    return truncated;
}

}  // namespace Numeric
