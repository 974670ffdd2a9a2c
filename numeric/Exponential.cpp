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

// e^g with every step strict, out of line so that the host's evaluation below needs no more
// registers than its own.
template <FloatFormat T, std::size_t N>
[[gnu::noinline]] T exponentialKernelStrict(T g, const std::array<T, N>& c) {
    const T one = Host::fromHost(typename Format<T>::HostType{1});
    return add(one, add(g, multiply(multiply(g, g), polynomial(g, c))));
}

// For 2^-16 <= |g| < 1 (the reductions keep it below 0.36) the host's steps are the strict ones:
// c1 g >= 2^-18.6, so the first pair 1/2 + c1 g has exponents at most 18 apart and is no power of
// two (1/2 + c1 g != 1/2). The larger operands of the other pairs are c2 = 0.0417, c4 = 0.00139 and
// in Double c6 = 2.48e-5, c8 = 2.76e-7; of the sums of pairs the first pair, in Double then the
// third pair (in [0.00119, 0.0016]), and the last sums of the polynomial add positive terms to
// positive values. g^2 >= 2^-32, g^4 >= 2^-64, in Double g^8 >= 2^-128 and every product at least
// 2^-153; g^2 P(g) lies at most 19 binades from g, and g + g^2 P(g) at most 19 below 1. Every step
// is normal and no sum meets the far-exponent rule.
template <FloatFormat T, std::size_t N>
[[gnu::always_inline]] inline T exponentialKernelOf(T g, const std::array<T, N>& c) {
    using H = typename Format<T>::HostType;
    const std::uint32_t field = Fields::exponentField(g);
    if (field >= fieldOfPower<T>(-16) && field < fieldOfPower<T>(0)) [[likely]] {
        const H x = Host::toHost(g);
        return Host::fromHost(H{1} + (x + (x * x) * hostPolynomial(x, c)));
    }
    return exponentialKernelStrict(g, c);
}

}  // namespace

Single exponentialKernel(Single g) { return exponentialKernelOf(g, exponentialSingle); }
Double exponentialKernel(Double g) { return exponentialKernelOf(g, exponentialDouble); }

}  // namespace MathKernels

namespace {

constexpr Double upperDouble{0x40862E42FEFA39EEull};  // 709.7827128933839
constexpr Double lowerDouble{0xC086232BDD7ABCD1ull};  // -708.396418532264

constexpr std::uint32_t tinyFieldSingle = fieldOfPower<Single>(-25);
constexpr std::uint32_t tinyFieldDouble = fieldOfPower<Double>(-54);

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
    // 2^-25 <= |x| <= 88.8: x log2 e is a normal product. For n = 0 the products are zeros and g is x
    // itself. Otherwise |x| >= 0.34 and 1 <= |n| <= 128: n ln2_high (11 bits) is exact and lies within
    // a factor 2 of x, so x - n ln2_high is exact, +0 or a multiple of 2^-25 below 0.36; n ln2_low
    // lies in [2^-12.3, 0.028], at most 20 binades from that difference, and the result is +0 or a
    // normal value. All the strict results.
    const float xHost = Host::toHost(x);
    const std::int16_t n = roundToInteger(Host::fromHost(xHost * Host::toHost(log2eSingle)));
    Single g = x;
    if (n != 0) {
        const float nValue = static_cast<float>(n);
        g = Host::fromHost((xHost - nValue * Host::toHost(ln2HighSingle)) -
                           nValue * Host::toHost(ln2LowSingle));
    }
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
    // 2^-54 <= |x| <= 709.8: x log2 e is a normal product. For n = 0 the products are zeros and g is
    // x itself. Otherwise |x| >= 0.34 and 1 <= |n| <= 1024: n ln2_high (11 bits) is exact and lies
    // within a factor 2 of x, so x - n ln2_high is exact, +0 or a multiple of 2^-54 below 0.36;
    // n ln2_low lies in [2^-12.3, 0.22], at most 42 binades from that difference, and the result is +0
    // or a normal value. All the strict results.
    const double xHost = Host::toHost(x);
    const WholeDouble whole =
        nearestWhole(Fields::absolute(Host::fromHost(xHost * Host::toHost(log2eDouble))));
    if (Fields::isZero(whole.value)) {
        return scaleByPowerOfTwo(exponentialKernel(x), 0);
    }
    const Double n = Fields::sign(x) ? Fields::negate(whole.value) : whole.value;
    const double nHost = Host::toHost(n);
    const Double g = Host::fromHost((xHost - nHost * Host::toHost(ln2HighDouble)) -
                                    nHost * Host::toHost(ln2LowDouble));
    const int count = static_cast<int>(nHost);
    return scaleByPowerOfTwo(exponentialKernel(g), count);
}

}  // namespace Numeric
