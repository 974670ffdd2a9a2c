// Numeric::sine, Numeric::cosine and Numeric::tangent in Single and Double. The argument is reduced
// by a multiple n of pi (cosine: n - 1/2), the remainder formed in Double, and sin r comes from
// r + r^3 P(r^2).
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "numeric/MathKernels.h"

namespace Numeric {

namespace MathKernels {

namespace {

// P(u) for sin r = r + r^3 P(r^2), |r| up to 1.8: the Single reduction of arguments up to 10^6 can
// leave r a little beyond pi/2. Fitted by tools/coefficients (near-minimax in relative error, each
// coefficient rounded to Single and the rest refitted); largest relative error 7.2e-10.
constexpr std::array<Single, 5> sineSingle{{
    {0xBE2AAAABu},  // -0.166666672
    {0x3C088894u},  // 0.00833334401
    {0xB9500E83u},  // -0.000198418318
    {0x3638E731u},  // 2.75527077e-06
    {0xB2CF49C9u},  // -2.41315252e-08
}};

// P(u) for |r| up to pi/2 in Double; largest relative error 4.0e-19 (tools/coefficients).
constexpr std::array<Double, 8> sineDouble{{
    {0xBFC5555555555555ull},  // -0.16666666666666666
    {0x3F811111111110C7ull},  // 0.0083333333333332048
    {0xBF2A01A01A014C30ull},  // -0.00019841269841211614
    {0x3EC71DE3A52973A0ull},  // 2.7557319211405268e-06
    {0xBE5AE6454CFF864Eull},  // -2.5052106888864449e-08
    {0x3DE6123CBE55D3D8ull},  // 1.6058940216469297e-10
    {0xBD6AE4339C38A554ull},  // -7.6429991252540656e-13
    {0x3CE882AEFF542916ull},  // 2.7212102291592138e-15
}};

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

Single sineKernel(Single r) {
    const Single u = multiply(r, r);
    return add(r, multiply(multiply(r, u), horner(u, sineSingle)));
}

Double sineKernel(Double r) {
    const Double u = multiply(r, r);
    return add(r, multiply(multiply(r, u), horner(u, sineDouble)));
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
    const Double r = subtract(toDouble(a), multiply(toDouble(m), piDouble));
    return withSign(sineKernel(toSingle(r)), negative);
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
