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
constexpr Single root3{0x3FDDB3D7u};          // 1.7320508

// Base angles for k = 0 .. 3: 0, pi/6, pi/2, pi/3.
constexpr std::array<Single, 4> baseAngle{{{0u}, {0x3F060A92u}, {0x3FC90FDBu}, {0x3F860A92u}}};
// What each base angle misses of the true angle; p takes it up before the base is added, so the
// Single rounding of the angle does not add to the error of the result.
constexpr std::array<Single, 4> baseAngleLow{{{0u}, {0xB27A5193u}, {0xB33BBD2Eu}, {0xB2FA5193u}}};

constexpr std::uint32_t smallField = 127 - 11;  // 2^-11

}  // namespace

Single arctangent(Single x) {
    Census::count(Census::Op::arctangentSingle);
    const Single a = Fields::absolute(x);
    Single t = a;
    unsigned k = 0;
    if (!Fields::isZero(a) && a.bits >= MathKernels::singleOne.bits) {
        t = divide(MathKernels::singleOne, a);
        k = 2;
    }
    if (!Fields::isZero(t) && t.bits > twoMinusRoot3.bits) {
        t = divide(add(subtract(multiply(root3MinusOne, t), MathKernels::singleOne), t), add(root3, t));
        ++k;
    }
    Single p = t;
    if (Fields::exponentField(t) >= smallField) {
        const Single u = multiply(t, t);
        p = add(t, multiply(multiply(t, u), MathKernels::polynomial(u, arctangentSingle)));
    }
    if (k >= 2) {
        p = Fields::negate(p);
    }
    if (k != 0) {
        p = add(p, baseAngleLow[k]);
    }
    const Single result = add(p, baseAngle[k]);
    return Fields::sign(x) && !Fields::isZero(result) ? Fields::negate(result) : result;
}

}  // namespace Numeric
