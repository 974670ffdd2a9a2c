// Scaling by powers of two for the math functions. These work on the bit
// patterns directly: neither rounds a value, so no arithmetic step is involved.
#include "numeric/MathKernels.h"

namespace Numeric::MathKernels {

namespace {

template <FloatFormat T>
T scaled(T x, int n) {
    const int field = static_cast<int>(Fields::exponentField(x)) + n;
    if (field <= 0) {
        return T{0};
    }
    if (field >= static_cast<int>(Format<T>::allOnes)) {
        Runtime::raiseError(ErrorCodes::overflow);
    }
    return Fields::pack<T>(Fields::sign(x), static_cast<std::uint32_t>(field), Fields::fraction(x));
}

}  // namespace

Single scaleByPowerOfTwo(Single x, int n) { return scaled(x, n); }
Double scaleByPowerOfTwo(Double x, int n) { return scaled(x, n); }

}  // namespace Numeric::MathKernels
