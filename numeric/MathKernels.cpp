// Rounding to whole numbers and scaling by powers of two for the math functions. These work on the
// bit patterns directly: neither rounds a value, so no arithmetic step is involved.
#include "numeric/MathKernels.h"

namespace Numeric::MathKernels {

WholeSingle nearestWhole(Single q) {
    const std::uint32_t field = Fields::exponentField(q);
    if (field < 126) {  // zero or below 0.5
        return {Single{0}, false};
    }
    const std::uint32_t bits = 23;
    const std::uint32_t unitField = 127 + bits;  // from here on the lowest fraction bit counts 1
    if (field >= unitField) {
        const bool odd = field == unitField && (q.bits & 1u) != 0;
        return {Fields::absolute(q), odd};
    }
    const std::uint32_t shift = unitField - field;  // 1 .. 24
    const std::uint32_t significand = Fields::fraction(q) | (1u << bits);
    const std::uint32_t half = 1u << (shift - 1);
    const std::uint32_t rest = significand & ((1u << shift) - 1u);
    std::uint32_t whole = significand >> shift;
    if (rest > half || (rest == half && (whole & 1u) != 0)) {
        ++whole;
    }
    return {singleFromInteger(static_cast<std::int32_t>(whole)), (whole & 1u) != 0};
}

WholeDouble nearestWhole(Double q) {
    const std::uint32_t field = Fields::exponentField(q);
    if (field < 1022) {
        return {Double{0}, false};
    }
    const std::uint32_t bits = 52;
    const std::uint32_t unitField = 1023 + bits;
    if (field >= unitField) {
        const bool odd = field == unitField && (q.bits & 1u) != 0;
        return {Fields::absolute(q), odd};
    }
    const std::uint32_t shift = unitField - field;  // 1 .. 53
    const std::uint64_t significand = Fields::fraction(q) | (1ull << bits);
    const std::uint64_t half = 1ull << (shift - 1);
    const std::uint64_t rest = significand & ((1ull << shift) - 1u);
    std::uint64_t whole = significand >> shift;
    if (rest > half || (rest == half && (whole & 1u) != 0)) {
        ++whole;
    }
    // whole < 2^53, so the conversion is exact.
    return {Host::fromHost(static_cast<double>(whole)), (whole & 1u) != 0};
}

bool isWhole(Single x) {
    const std::uint32_t field = Fields::exponentField(x);
    if (field == 0) {
        return true;
    }
    if (field < 127) {
        return false;
    }
    if (field >= 127 + 23) {
        return true;
    }
    const std::uint32_t fractionMask = (1u << (127 + 23 - field)) - 1u;
    return (x.bits & fractionMask) == 0;
}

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
