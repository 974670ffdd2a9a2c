// Numeric::sine, Numeric::cosine and Numeric::tangent in Single and Double. The argument is reduced
// by a multiple n of pi (cosine: n - 1/2), the remainder formed in Double, and sin r comes from
// r + r^3 P(r^2).
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "numeric/MathKernels.h"

namespace Numeric {

namespace MathKernels {

namespace {

// P(u) for sin r = r + r^3 P(r^2), |r| below 1. Fitted by tools/coefficients (near-minimax in
// relative error, each coefficient rounded to Single and the rest refitted); largest relative error
// 3.3e-10.
constexpr std::array<Single, 4> sineSingle{{
    {0xBE2AAAABu},  // -0.166666672
    {0x3C08889Fu},  // 0.00833335426
    {0xB9500FFFu},  // -0.000198423848
    {0x3636F4FBu},  // 2.72627108e-06
}};

// The same in Double; largest relative error 1.3e-19.
constexpr std::array<Double, 7> sineDouble{{
    {0xBFC5555555555555ull},  // -0.16666666666666666
    {0x3F8111111111108Full},  // 0.0083333333333331077
    {0xBF2A01A01A009218ull},  // -0.00019841269841082486
    {0x3EC71DE3A44BA468ull},  // 2.7557319149840779e-06
    {0xBE5AE6444C0A30D8ull},  // -2.5052092624811439e-08
    {0x3DE6119F94BCD54Cull},  // 1.6057195362310826e-10
    {0xBD6A824F5FCD287Dull},  // -7.5343176759316455e-13
}};

// From |r| = 1 on, r^3 P(r^2) grows to a third of the result and its rounding errors would cost
// more than one unit in the last place; there sin r is cos d = 1 - d^2 C(d^2) with d = pi/2 - |r|
// (d up to 0.58). tools/coefficients, same method; largest relative error 7.3e-12 (Single) and
// 3.3e-20 (Double).
constexpr std::array<Single, 4> nearHalfPiSingle{{
    {0x3F000000u},  // 0.5
    {0xBD2AAAAAu},  // -0.0416666642
    {0x3AB60A09u},  // 0.00138884888
    {0xB7CE7711u},  // -2.46125583e-05
}};
constexpr std::array<Double, 7> nearHalfPiDouble{{
    {0x3FE0000000000000ull},  // 0.5
    {0xBFA555555555555Cull},  // -0.041666666666666713
    {0x3F56C16C16C18192ull},  // 0.0013888888888900813
    {0xBEFA01A01A33F97Bull},  // -2.4801587312767056e-05
    {0x3E927E4FED8C8EF8ull},  // 2.7557324027066035e-07
    {0xBE21EF0C53C20A2Cull},  // -2.0877669853894811e-09
    {0x3DA95134B4933538ull},  // 1.1512934393132044e-11
}};

// pi/2 in two parts: pi/2 - |r| is exact with the high part (Sterbenz), the low part follows.
constexpr Single halfPiHighSingle{0x3FC90FDBu};  // 1.5707964
constexpr Single halfPiLowSingle{0xB33BBD2Eu};   // -4.371139e-08
constexpr Double halfPiHighDouble{0x3FF921FB54442D18ull};
constexpr Double halfPiLowDouble{0x3C91A62633145C07ull};  // 6.123233995736766e-17

constexpr Single singleMinusHalf{0xBF000000u};
constexpr Single singleOneOver24{0x3D2AAAABu};  // 0.041666668
constexpr Single inversePiSingle{0x3EA2F983u};        // 0.31830987
constexpr Double piDouble{0x400921FB54442D18ull};     // pi
constexpr Double inversePiDouble{0x3FD45F306DC9C883ull};  // 0.3183098861837907
constexpr Double piHighDouble{0x400921F800000000ull};     // 3.1415863037109375
constexpr Double piLowDouble{0x3EDAA22168C234C5ull};      // 6.349878855738463e-06

// Magnitudes below these exponent fields are returned as they are (sine) or give 1 (cosine); from
// the limits on, the reduction is meaningless and the call is illegal.
constexpr std::uint32_t smallFieldSingle = 127 - 11;  // 2^-11
constexpr std::uint32_t limitFieldSingle = 127 + 27;  // 2^27
constexpr std::uint32_t smallFieldDouble = 1023 - 26;
constexpr std::uint32_t limitFieldDouble = 1023 + 27;

template <typename T>
T withSign(T value, bool negative) {
    return negative && !Fields::isZero(value) ? Fields::negate(value) : value;
}

}  // namespace

Single sineKernel(Single r, Single rLow) {
    const Single a = Fields::absolute(r);
    if (a.bits < singleOne.bits) {
        const Single u = multiply(r, r);
        const Single t = multiply(multiply(r, u), polynomial(u, sineSingle));
        if (Fields::isZero(rLow)) {
            return add(r, t);
        }
        // sin(r + rLow) = sin r + rLow cos r; cos r = 1 - u/2 + u^2/24 is ample for a term that
        // small.
        const Single cosR = add(singleOne, multiply(u, add(singleMinusHalf, multiply(u, singleOneOver24))));
        return add(r, add(t, multiply(rLow, cosR)));
    }
    // Towards pi/2 the remainder rLow moves d the other way.
    const Single low = Fields::sign(r) ? add(halfPiLowSingle, rLow) : subtract(halfPiLowSingle, rLow);
    const Single d = add(subtract(halfPiHighSingle, a), low);
    const Single v = multiply(d, d);
    return withSign(subtract(singleOne, multiply(v, polynomial(v, nearHalfPiSingle))), Fields::sign(r));
}

Double sineKernel(Double r) {
    const Double a = Fields::absolute(r);
    if (a.bits < doubleOne.bits) {
        const Double u = multiply(r, r);
        return add(r, multiply(multiply(r, u), polynomial(u, sineDouble)));
    }
    const Double d = add(subtract(halfPiHighDouble, a), halfPiLowDouble);
    const Double v = multiply(d, d);
    return withSign(subtract(doubleOne, multiply(v, polynomial(v, nearHalfPiDouble))), Fields::sign(r));
}

Single sineOrCosine(Single x, bool cosine) {
    const std::uint32_t field = Fields::exponentField(x);
    if (field < smallFieldSingle) {
        return cosine ? singleOne : x;
    }
    if (field >= limitFieldSingle) {
        Runtime::raiseError(ErrorCodes::illegalFunctionCall);
    }
    const Single a = Fields::absolute(x);
    bool negative = !cosine && Fields::sign(x);
    Single q = multiply(a, inversePiSingle);
    if (cosine) {
        q = add(q, singleHalf);
    }
    const WholeSingle n = nearestWhole(q);
    if (n.odd) {
        negative = !negative;
    }
    const Single m = cosine ? subtract(n.value, singleHalf) : n.value;
    if (Fields::isZero(m)) {
        // a - 0 x pi is a itself, exactly: the Double steps would hand back the same bits.
        return withSign(sineKernel(a, Single{0}), negative);
    }
    const Double r = subtract(toDouble(a), multiply(toDouble(m), piDouble));
    const Single narrowed = toSingle(r);
    // What the narrowing dropped goes to the kernel as a first-order correction.
    const Single rLow = toSingle(subtract(r, toDouble(narrowed)));
    return withSign(sineKernel(narrowed, rLow), negative);
}

Double sineOrCosine(Double x, bool cosine) {
    const std::uint32_t field = Fields::exponentField(x);
    if (field < smallFieldDouble) {
        return cosine ? doubleOne : x;
    }
    if (field >= limitFieldDouble) {
        Runtime::raiseError(ErrorCodes::illegalFunctionCall);
    }
    const Double a = Fields::absolute(x);
    bool negative = !cosine && Fields::sign(x);
    Double q = multiply(a, inversePiDouble);
    if (cosine) {
        q = add(q, doubleHalf);
    }
    const WholeDouble n = nearestWhole(q);
    if (n.odd) {
        negative = !negative;
    }
    const Double m = cosine ? subtract(n.value, doubleHalf) : n.value;
    const Double r = subtract(subtract(a, multiply(m, piHighDouble)), multiply(m, piLowDouble));
    return withSign(sineKernel(r), negative);
}

}  // namespace MathKernels

Single sine(Single x) {
    Census::count(Census::Op::sineSingle);
    return MathKernels::sineOrCosine(x, false);
}

Double sine(Double x) {
    Census::count(Census::Op::sineDouble);
    return MathKernels::sineOrCosine(x, false);
}

Single cosine(Single x) {
    Census::count(Census::Op::cosineSingle);
    return MathKernels::sineOrCosine(x, true);
}

Double cosine(Double x) {
    Census::count(Census::Op::cosineDouble);
    return MathKernels::sineOrCosine(x, true);
}

// sine / cosine with the strict division: a cosine that came out as zero raises Division by zero.
Single tangent(Single x) {
    Census::count(Census::Op::tangentSingle);
    const Single s = MathKernels::sineOrCosine(x, false);
    const Single c = MathKernels::sineOrCosine(x, true);
    return divide(s, c);
}

Double tangent(Double x) {
    Census::count(Census::Op::tangentDouble);
    const Double s = MathKernels::sineOrCosine(x, false);
    const Double c = MathKernels::sineOrCosine(x, true);
    return divide(s, c);
}

}  // namespace Numeric
