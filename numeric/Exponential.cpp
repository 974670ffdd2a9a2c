// Numeric::exponential in Single and Double: x = n ln 2 + g with ln 2 in two parts, e^g from
// 1 + g + g^2 P(g), scaled by 2^n through the exponent field.
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "numeric/MathKernels.h"

namespace Numeric {

namespace MathKernels {

namespace {

// P(g) for e^g = 1 + g + g^2 P(g), |g| up to 0.347. tools/coefficients: near-minimax in relative
// error, coefficients rounded to Single one at a time; largest relative error 1.0e-10.
constexpr std::array<Single, 6> exponentialSingle{{
    {0x3F000000u},  // 0.5
    {0x3E2AAAAAu},  // 0.166666657
    {0x3D2AAA74u},  // 0.041666463
    {0x3C088988u},  // 0.00833357126
    {0x3AB6A671u},  // 0.00139351015
    {0x394EFC13u},  // 0.000197395959
}};

// The same in Double; largest relative error 3.7e-18.
constexpr std::array<Double, 10> exponentialDouble{{
    {0x3FE000000000000Aull},  // 0.50000000000000111
    {0x3FC5555555555507ull},  // 0.16666666666666449
    {0x3FA5555555550735ull},  // 0.041666666666527886
    {0x3F811111111256D9ull},  // 0.0083333333334780092
    {0x3F56C16C1845B1C7ull},  // 0.001388888894406569
    {0x3F2A01A0133CDD93ull},  // 0.00019841269533469856
    {0x3EFA019999ECA6EDull},  // 2.48014927094813e-05
    {0x3EC71DF146D1DE45ull},  // 2.7557567166510766e-06
    {0x3E928ADD01603662ull},  // 2.7630380949957162e-07
    {0x3E5AD95D92F7C827ull},  // 2.500515810898706e-08
}};

}  // namespace

Single exponentialKernel(Single g) {
    return add(singleOne, add(g, multiply(multiply(g, g), polynomial(g, exponentialSingle))));
}

Double exponentialKernel(Double g) {
    return add(doubleOne, add(g, multiply(multiply(g, g), polynomial(g, exponentialDouble))));
}

}  // namespace MathKernels

namespace {

constexpr Double upperDouble{0x40862E42FEFA39EEull};  // 709.7827128933839
constexpr Double lowerDouble{0xC086232BDD7ABCD1ull};  // -708.396418532264

constexpr std::uint32_t tinyFieldSingle = 127 - 25;  // 2^-25
constexpr std::uint32_t tinyFieldDouble = 1023 - 54;

}  // namespace

Single exponential(Single x) {
    Census::count(Census::Op::exponentialSingle);
    using namespace MathKernels;
    if (Fields::sign(x)) {
        if (Fields::absolute(x).bits > Fields::absolute(exponentialLowerSingle).bits) {
            return Single{0};
        }
    } else if (x.bits > exponentialUpperSingle.bits) {
        Runtime::raiseError(ErrorCodes::overflow);
    }
    if (Fields::exponentField(x) < tinyFieldSingle) {
        return singleOne;
    }
    const std::int16_t n = roundToInteger(multiply(x, log2eSingle));
    const Single nValue = singleFromInteger(n);
    const Single g = subtract(subtract(x, multiply(nValue, ln2HighSingle)), multiply(nValue, ln2LowSingle));
    return scaleByPowerOfTwo(exponentialKernel(g), n);
}

Double exponential(Double x) {
    Census::count(Census::Op::exponentialDouble);
    using namespace MathKernels;
    if (Fields::sign(x)) {
        if (Fields::absolute(x).bits > Fields::absolute(lowerDouble).bits) {
            return Double{0};
        }
    } else if (x.bits > upperDouble.bits) {
        Runtime::raiseError(ErrorCodes::overflow);
    }
    if (Fields::exponentField(x) < tinyFieldDouble) {
        return doubleOne;
    }
    const WholeDouble whole = nearestWhole(Fields::absolute(multiply(x, log2eDouble)));
    const Double n = Fields::sign(x) && !Fields::isZero(whole.value) ? Fields::negate(whole.value) : whole.value;
    const Double g = subtract(subtract(x, multiply(n, ln2HighDouble)), multiply(n, ln2LowDouble));
    const int count = static_cast<int>(Host::toHost(n));
    return scaleByPowerOfTwo(exponentialKernel(g), count);
}

}  // namespace Numeric
