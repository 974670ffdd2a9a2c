// Numeric::power: the special cases in their fixed order, repeated squaring for small whole
// exponents, and the general path e^(y ln b) with y ln b carried in more than Single precision.
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "numeric/MathKernels.h"

namespace Numeric {

namespace {

using namespace MathKernels;

constexpr Single minusOne{0xBF800000u};
constexpr Single eight{0x41000000u};
constexpr std::uint32_t exactIntegerLimitField =
    fieldOfPower<Single>(Format<Single>::significandBits);  // |y| >= 2^24

// b^k for k = 1 .. 8: r = 1, s = b; for each bit of k from the lowest, r = r s if it is set, then
// s = s s while bits remain. So b^2 is the one rounded product b b. The first r s is 1 s, which is s
// itself whenever s is a strict result (normal or +0), so it is only computed while s is still b (a
// pattern with an all-ones field raises Overflow there).
Single repeatedSquaring(Single b, unsigned k) {
    Single r = singleOne;
    Single s = b;
    bool first = true;
    bool squared = false;
    while (true) {
        if ((k & 1u) != 0) {
            r = first && squared ? s : multiply(r, s);
            first = false;
        }
        k >>= 1;
        if (k == 0) {
            return r;
        }
        s = multiply(s, s);
        squared = true;
    }
}

// Whether the whole number y (below 2^24 in magnitude) is odd.
bool isOddWhole(Single y) {
    constexpr std::uint32_t unitField = Format<Single>::unitField;
    const std::uint32_t field = Fields::exponentField(y);
    if (field < Format<Single>::bias || field > unitField) {
        return false;
    }
    const std::uint32_t significand = Fields::fraction(y) | (1u << Format<Single>::fractionBits);
    return ((significand >> (unitField - field)) & 1u) != 0;
}

// e^(y ln b) for b > 0. The product y ln b is formed in Double from the logarithm's high part
// (n x 0.693359375, whose product with y is exact) and its low part (ln m + n x ln2_low, computed in
// Double), then split into a Single high part and the Single remainder. The exponential's reduction
// runs on the high part and adds the remainder to g, so w keeps about twice the Single precision.
Single generalPath(Single b, Single y) {
    const LogParts<Double> lnB = logParts(toDouble(b));
    const Double wideY = toDouble(y);
    const Double w = add(multiply(wideY, lnB.high), multiply(wideY, lnB.low));
    if (Fields::exponentField(w) >= fieldOfPower<Double>(100)) {  // far beyond both limits
        if (Fields::sign(w)) {
            return Single{0};
        }
        Runtime::raiseError(ErrorCodes::overflow);
    }
    const Single wHigh = toSingle(w);
    if (Fields::sign(wHigh)) {
        if (Fields::absolute(wHigh).bits > Fields::absolute(exponentialLowerSingle).bits) {
            return Single{0};
        }
    } else if (wHigh.bits > exponentialUpperSingle.bits) {
        Runtime::raiseError(ErrorCodes::overflow);
    }
    const Single wLow = toSingle(subtract(w, toDouble(wHigh)));
    const std::int16_t n = roundToInteger(multiply(wHigh, log2eSingle));
    const Single nValue = singleFromInteger(n);
    const Single g = add(
        subtract(subtract(wHigh, multiply(nValue, ln2HighSingle)), multiply(nValue, ln2LowSingle)),
        wLow);
    return scaleByPowerOfTwo(exponentialKernel(g), n);
}

}  // namespace

// The square is taken inline (numeric/Math.h): the squaring below would give 1 (b b) = b b.
Single powerOtherThanSquare(Single base, Single exponent) {
    Census::count(Census::Op::powerSingle);
    if (Fields::isZero(base)) {
        if (Fields::isZero(exponent)) {
            return singleOne;
        }
        if (Fields::sign(exponent)) {
            Runtime::raiseError(ErrorCodes::illegalFunctionCall);
        }
        return Single{0};
    }
    if (Fields::isZero(exponent)) {
        return singleOne;
    }
    const bool whole = isWhole(exponent);
    if (whole && !Fields::sign(exponent) && exponent.bits <= eight.bits) {
        // 1 <= y <= 8 here: a non-zero whole number below 1 does not exist.
        constexpr std::uint32_t unitField = Format<Single>::unitField;
        const std::uint32_t significand =
            Fields::fraction(exponent) | (1u << Format<Single>::fractionBits);
        const std::uint32_t k = significand >> (unitField - Fields::exponentField(exponent));
        return repeatedSquaring(base, k);
    }
    if (exponent == minusOne) {
        return divide(singleOne, base);
    }
    if (whole) {
        if (!Fields::sign(base)) {
            return generalPath(base, exponent);
        }
        if (Fields::exponentField(exponent) >= exactIntegerLimitField) {
            Runtime::raiseError(ErrorCodes::illegalFunctionCall);
        }
        const Single r = generalPath(Fields::absolute(base), exponent);
        return isOddWhole(exponent) && !Fields::isZero(r) ? Fields::negate(r) : r;
    }
    if (Fields::sign(base)) {
        Runtime::raiseError(ErrorCodes::illegalFunctionCall);
    }
    return generalPath(base, exponent);
}

}  // namespace Numeric
