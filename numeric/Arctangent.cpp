// Numeric::arctangent: reduced to |t| <= 2 - sqrt 3 by 1/a and the pi/6 rotation, then
// t + t^3 R(t^2) plus the base angle of the reduction.
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "numeric/MathKernels.h"

namespace Numeric {

namespace {

// R(u) for atan t = t + t^3 R(t^2), |t| up to 0.268 (a little beyond 2 - sqrt 3 for the rounding of
// the rotation). A polynomial: tools/coefficients fits it near-minimax in relative error with each
// coefficient rounded to Single; largest relative error 3.4e-10.
constexpr std::array<Single, 4> arctangentSingle{{
    {0xBEAAAAA6u},  // -0.333333194
    {0x3E4CC7B8u},  // 0.199980617
    {0xBE116DC1u},  // -0.14202024
    {0x3DC60948u},  // 0.0966973901
}};

constexpr Single twoMinusRoot3{0x3E8930A3u};  // 0.26794919
constexpr Single root3MinusOne{0x3F3B67AFu};  // 0.7320508
constexpr Single root3{0x3FDDB3D7u};  // 1.7320508

// Base angles for k = 0 .. 3: 0, pi/6, pi/2, pi/3.
constexpr std::array<Single, 4> baseAngle{{{0u}, {0x3F060A92u}, {0x3FC90FDBu}, {0x3F860A92u}}};
// What each base angle misses of the true angle: the result is formed in Double from both parts,
// so the Single rounding of the angle does not add to the error of the result.
constexpr std::array<Single, 4> baseAngleLow{{{0u}, {0xB27A5193u}, {0xB33BBD2Eu}, {0xB2FA5193u}}};

constexpr std::uint32_t smallField = fieldOfPower<Single>(-11);

constexpr Double root3Double{0x3FFBB67AE8584CAAull};  // 1.7320508075688772

// The rotation's four Single steps leave up to two units of error in t, more than the result can
// afford. This is what the rotated t misses of the rotation done in Double from the same t; p takes
// it up with the slope of the arctangent.
// For 0.268 < w <= 1 the host's steps are the strict ones: w sqrt 3 lies in (0.46, 1.74]; minus 1
// it is an exact difference (the operands lie less than a binade apart where it is small), +0 or
// at least 2^-78; the divisor lies in (2, 2.74], so the quotient is +0 or a normal value; and the
// rotated Single lies within a few of its units of that quotient, so their difference is exact.
// Only the narrowing, which may meet values below 2^-126, stays strict.
Single rotationRemainder(Single before, Single rotated) {
    const double w = static_cast<double>(Host::toHost(before));
    const double s3 = Host::toHost(root3Double);
    const double exact = (w * s3 - 1.0) / (s3 + w);
    return toSingle(Host::fromHost(exact - static_cast<double>(Host::toHost(rotated))));
}

}  // namespace

Single arctangent(Single x) {
    Census::count(Census::Op::arctangentSingle);
    const Single a = Fields::absolute(x);
    Single t = a;
    Single tLow{0};
    unsigned k = 0;
    if (!Fields::isZero(a) && a.bits >= MathKernels::singleOne.bits) {
        if (Fields::exponentField(a) < fieldOfPower<Single>(126)) {
            // 1 <= a < 2^126: 1/a lies in (2^-126, 1], a normal quotient, the strict result.
            t = Host::fromHost(1.0f / Host::toHost(a));
        } else {
            t = divide(MathKernels::singleOne, a);
        }
        k = 2;
    }
    if (!Fields::isZero(t) && t.bits > twoMinusRoot3.bits) {
        // 0.268 < t <= 1: (sqrt 3 - 1) t lies in (0.196, 0.732]; minus 1 (exponents at most 3 apart)
        // in [-0.804, -0.268); plus t (exponents at most 2 apart) an exact difference, +0 or a
        // multiple of 2^-25; the divisor sqrt 3 + t lies in (2, 2.74]. All normal or +0 (+0 / d is +0
        // in both), all the strict results.
        const float th = Host::toHost(t);
        const float numerator = (Host::toHost(root3MinusOne) * th - 1.0f) + th;
        const Single before = t;
        t = Host::fromHost(numerator / (Host::toHost(root3) + th));
        tLow = rotationRemainder(before, t);
        ++k;
    }
    // What p adds to t: the tail t^3 R(t^2), and what the rotation lost of t with the slope.
    Single inner = tLow;
    if (Fields::exponentField(t) >= smallField) {
        // 2^-11 <= |t| <= 0.27: u = t^2 lies in [2^-22, 0.073], u^2 >= 2^-44, t^3 >= 2^-33; the pairs
        // c0 + c1 u and c2 + c3 u have c0 = -0.333 and c2 = -0.142 as the larger operand, their sum the
        // first pair (in [-0.334, -0.319]); none is a power of two, so every sum is the rounded IEEE
        // sum, and every step is normal: the strict results.
        const float th = Host::toHost(t);
        const float u = th * th;
        const float tail = (th * u) * MathKernels::hostPolynomial(u, arctangentSingle);
        inner = Host::fromHost(tail);
        if (!Fields::isZero(tLow)) {
            // The slope 1 / (1 + t^2) as 1 - u: 1 minus u (exponents at most 22 apart) lies in
            // [0.927, 1), the strict result; its error, under u^2, is far below what tLow carries.
            // The product and the sum on the host where the test keeps them.
            const float correction = Host::toHost(tLow) * (1.0f - u);
            const float sum = tail + correction;
            inner = MathKernels::keptProduct(correction) && MathKernels::keptSum(sum)
                        ? Host::fromHost(sum)
                        : add(inner, multiply(tLow, Host::fromHost(1.0f - u)));
        }
    }
    Single result;
    if (k == 0) {
        // p = t + inner is the result: the host's sum where the test keeps it.
        const float sum = Host::toHost(t) + Host::toHost(inner);
        result = MathKernels::keptSum(sum) ? Host::fromHost(sum) : add(t, inner);
    } else {
        // The base angle in both its parts (their sum is exact in Double), minus p for k >= 2, plus p
        // for k = 1, summed in Double and rounded to Single once: rounding p and the angle's sums to
        // Single one by one would cost up to a quarter unit more, enough to take arctangent(1) one
        // unit below pi/4. The Double sums round at most 2^-53 of their value, far below the
        // result's unit; the result lies in [0.26, 1.58], a normal value whose narrowing is the IEEE
        // one.
        const double angle = static_cast<double>(Host::toHost(baseAngle[k])) +
                             static_cast<double>(Host::toHost(baseAngleLow[k]));
        const double p =
            static_cast<double>(Host::toHost(t)) + static_cast<double>(Host::toHost(inner));
        result = Host::fromHost(static_cast<float>(k >= 2 ? angle - p : angle + p));
    }
    return Fields::sign(x) && !Fields::isZero(result) ? Fields::negate(result) : result;
}

}  // namespace Numeric
