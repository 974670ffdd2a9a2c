// Scaling by powers of two for the math functions. These work on the bit
// patterns directly: neither rounds a value, so no arithmetic step is involved.
#include "numeric/MathKernels.h"

namespace Numeric::MathKernels {

Single scaleByPowerOfTwo(Single x, int n) {
    const int field = static_cast<int>(Fields::exponentField(x)) + n;
    if (field <= 0) {
        return Single{0};
    }
    if (field >= static_cast<int>(Fields::singleExponentAllOnes)) {
        Runtime::raiseError(ErrorCodes::overflow);
    }
    return Fields::packSingle(Fields::sign(x), static_cast<std::uint32_t>(field), Fields::fraction(x));
}

Double scaleByPowerOfTwo(Double x, int n) {
    const int field = static_cast<int>(Fields::exponentField(x)) + n;
    if (field <= 0) {
        return Double{0};
    }
    if (field >= static_cast<int>(Fields::doubleExponentAllOnes)) {
        Runtime::raiseError(ErrorCodes::overflow);
    }
    return Fields::packDouble(Fields::sign(x), static_cast<std::uint64_t>(field), Fields::fraction(x));
}

}  // namespace Numeric::MathKernels
