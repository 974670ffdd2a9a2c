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
constexpr Single halfPiLowSingle{0xB33BBD2Eu};  // -4.371139e-08
constexpr Double halfPiHighDouble{0x3FF921FB54442D18ull};
constexpr Double halfPiLowDouble{0x3C91A62633145C07ull};  // 6.123233995736766e-17

constexpr Single singleMinusHalf{0xBF000000u};
constexpr Single singleOneOver24{0x3D2AAAABu};  // 0.041666668
constexpr Single inversePiSingle{0x3EA2F983u};  // 0.31830987
constexpr Double piDouble{0x400921FB54442D18ull};  // pi
constexpr Double inversePiDouble{0x3FD45F306DC9C883ull};  // 0.3183098861837907
// The Double pi once more, split so that m times each of its two parts is exact (26 and 24
// significant bits against at most 27 in m), and the part of pi beyond the Double pi.
constexpr Double piSplitHigh{0x400921FB50000000ull};  // 3.1415926218032837
constexpr Double piSplitLow{0x3E6110B460000000ull};  // 3.1786509424591713e-08
constexpr Double piBeyondDouble{0x3CA1A62633145C07ull};  // 1.2246467991473532e-16
constexpr Double piHighDouble{0x400921F800000000ull};  // 3.1415863037109375
constexpr Double piLowDouble{0x3EDAA22168C234C5ull};  // 6.349878855738463e-06
// The low part once more in two parts whose products with m are exact (26 and 24 significant bits
// against at most 27 in m), and what the two parts of pi miss of pi.
constexpr Double piLowSplitHigh{0x3EDAA22168000000ull};  // 6.349878844957857e-06
constexpr Double piLowSplitLow{0x3D084698A0000000ull};  // 1.0780605906948477e-14
constexpr Double piBeyondTwoParts{0xBB6CCEBA3F91F197ull};  // -1.9063223867960022e-22
// pi in parts of 26 bits at fixed places (2^1 .. 2^-24, 2^-25 .. 2^-50, ...; piSplitHigh and
// piSplitLow are the first two), from tools/piscan: m times each part is exact, and what the seven
// miss of pi lies below 2^-180.
constexpr Double piPart3{0x3CA1A62620000000ull};  // 1.2246467202362698e-16
constexpr Double piPart4{0x3B23145C00000000ull};  // 7.8911081635578582e-24
constexpr Double piPart5{0x398B839A20000000ull};  // 1.6956855132433692e-31
constexpr Double piPart6{0x37E4812700000000ull};  // 1.8830410542857957e-39
constexpr Double piPart7{0x364114CF98000000ull};  // 2.337498938480425e-47
constexpr Double doubleMinusHalf{0xBFE0000000000000ull};
constexpr Double doubleOneOver24{0x3FA5555555555555ull};  // 0.041666666666666664

// Magnitudes below these exponent fields are returned as they are (sine) or give 1 (cosine); from
// the limits on, the reduction is meaningless and the call is illegal.
constexpr std::uint32_t smallFieldSingle = fieldOfPower<Single>(-11);
constexpr std::uint32_t limitFieldSingle = fieldOfPower<Single>(27);
constexpr std::uint32_t smallFieldDouble = fieldOfPower<Double>(-26);
constexpr std::uint32_t limitFieldDouble = fieldOfPower<Double>(27);

template <typename T>
T withSign(T value, bool negative) {
    return negative && !Fields::isZero(value) ? Fields::negate(value) : value;
}

}  // namespace

// The kernel with every step strict: the arguments outside the ranges that sineKernelInline
// evaluates on host floats.
[[gnu::noinline]] Single sineKernelStrict(Single r, Single rLow) {
    const Single a = Fields::absolute(r);
    if (a.bits < singleOne.bits) {
        const Single u = multiply(r, r);
        const Single t = multiply(multiply(r, u), polynomial(u, sineSingle));
        if (Fields::isZero(rLow)) {
            return add(r, t);
        }
        // sin(r + rLow) = sin r + rLow cos r; cos r = 1 - u/2 + u^2/24 is ample for a term that
        // small.
        const Single cosR =
            add(singleOne, multiply(u, add(singleMinusHalf, multiply(u, singleOneOver24))));
        return add(r, add(t, multiply(rLow, cosR)));
    }
    // Towards pi/2 the remainder rLow moves d the other way.
    const Single low =
        Fields::sign(r) ? add(halfPiLowSingle, rLow) : subtract(halfPiLowSingle, rLow);
    const Single d = add(subtract(halfPiHighSingle, a), low);
    const Single v = multiply(d, d);
    return withSign(subtract(singleOne, multiply(v, polynomial(v, nearHalfPiSingle))),
                    Fields::sign(r));
}

// Where the steps below run on host floats they give the strict results; the ranges:
// - |r| < 1 from 2^-11 on: u = r^2 lies in [2^-22, 1) and every step is a normal value far from both
//   ends of the range: c1 u >= 2^-29, c3 u >= 2^-41, u^2 >= 2^-44, the two pairs lie near -1/6 and
//   -1.98e-4, P near -0.16, r^3 >= 2^-33. Each sum's larger operand (c0, c2, then the first pair, in
//   [-0.1667, -0.158]) is no power of two, so the sum is the rounded IEEE sum even where the
//   exponents lie 25 or more apart. The last sum (r against a term up to 25 binades below) stays
//   strict.
// - the correction's cos r from |r| >= 2^-8: u/24 >= 2^-20.6, so -1/2 + u/24 has exponents at most 20
//   apart and lies in (-0.5, -0.458]; u times it is at least 2^-17.2 below 1, and 1 minus it lies in
//   [0.54, 1). rLow times it and the sums with t and r stay strict.
// - towards pi/2 (1 <= |r| < 16, as the reductions give): rLow is +0 or a normal value of magnitude
//   2^-104 .. 2^-20, halfPiLow (about -2^-24.4) is no power of two, so their sum is the rounded IEEE
//   one; a result below 2^-30 needs rLow in halfPiLow's binade and so is a multiple of 2^-49, never
//   below the normal range (an exact zero is +0 in both). halfPiHigh - |r| has exponents at most 4
//   apart and is +0 or a multiple of 2^-23. Their sum d, whose exponents may lie far apart, stays
//   strict.
// - the polynomial in v = d^2 from 2^-8 <= |d| < 1: c1 v lies in [-0.0417, -2^-20.6], so the first pair
//   1/2 + c1 v (exponents at most 20 apart) lies in (0.458, 0.5), the second near 1.39e-3, v^2 >=
//   2^-32; the pairs are the larger operands of their sums and no powers of two. v C(v) lies in
//   [2^-17.2, 0.5), and 1 minus it (exponents at most 18 apart) in (0.5, 1).
// Outside these ranges every step is strict.
[[gnu::always_inline]] inline Single sineKernelInline(Single r, Single rLow) {
    const Single a = Fields::absolute(r);
    const std::uint32_t rField = Fields::exponentField(r);
    if (a.bits < singleOne.bits) {
        if (rField < smallFieldSingle) [[unlikely]] {
            return sineKernelStrict(r, rLow);
        }
        const float x = Host::toHost(r);
        const float u = x * x;
        const float tHost = (x * u) * hostPolynomial(u, sineSingle);
        const Single t = Host::fromHost(tHost);
        if (Fields::isZero(rLow)) {
            const float sum = x + tHost;
            if (keptSum(sum)) [[likely]] {
                return Host::fromHost(sum);
            }
            return add(r, t);
        }
        // sin(r + rLow) = sin r + rLow cos r; cos r = 1 - u/2 + u^2/24 is ample for a term that
        // small.
        Single cosR;
        if (rField >= fieldOfPower<Single>(-8)) [[likely]] {
            cosR = Host::fromHost(
                1.0f + u * (Host::toHost(singleMinusHalf) + u * Host::toHost(singleOneOver24)));
        } else {
            const Single su = Host::fromHost(u);
            cosR =
                add(singleOne, multiply(su, add(singleMinusHalf, multiply(su, singleOneOver24))));
        }
        // The last three steps on the host, tested once (rLow and cos r are normal and non-zero).
        const float correction = Host::toHost(rLow) * Host::toHost(cosR);
        const float inner = tHost + correction;
        const float sum = x + inner;
        if (keptProduct(correction) && keptSum(inner) && keptSum(sum)) [[likely]] {
            return Host::fromHost(sum);
        }
        return add(r, add(t, multiply(rLow, cosR)));
    }
    if (rField >= fieldOfPower<Single>(4)) [[unlikely]] {
        return sineKernelStrict(r, rLow);
    }
    // Towards pi/2 the remainder rLow moves d the other way: halfPiLow + rLow for negative r,
    // halfPiLow - rLow for positive r.
    // (Chosen by a branch on r's sign, which the same arguments take the same way, rather than by
    // moving rLow through a general register.)
    const float lowHost = Fields::sign(r) ? Host::toHost(halfPiLowSingle) + Host::toHost(rLow)
                                          : Host::toHost(halfPiLowSingle) - Host::toHost(rLow);
    const float gap = Host::toHost(halfPiHighSingle) - Host::toHost(a);
    const float dHost = gap + lowHost;
    const Single dFast = Host::fromHost(dHost);
    const std::uint32_t dField = Fields::exponentField(dFast);
    // The sum d on the host where it is the strict one, which its range test then takes as well: a
    // kept sum of field 119..126.
    if (dField >= fieldOfPower<Single>(-8) && dField < fieldOfPower<Single>(0) && keptSum(dHost))
        [[likely]] {
        const float v = dHost * dHost;
        const float c = 1.0f - v * hostPolynomial(v, nearHalfPiSingle);
        return withSign(Host::fromHost(c), Fields::sign(r));
    }
    const Single d = add(Host::fromHost(gap), Host::fromHost(lowHost));
    if (Fields::exponentField(d) >= fieldOfPower<Single>(-8) &&
        Fields::exponentField(d) < fieldOfPower<Single>(0)) {
        const float v = Host::toHost(d) * Host::toHost(d);
        const float c = 1.0f - v * hostPolynomial(v, nearHalfPiSingle);
        return withSign(Host::fromHost(c), Fields::sign(r));
    }
    const Single v = multiply(d, d);
    return withSign(subtract(singleOne, multiply(v, polynomial(v, nearHalfPiSingle))),
                    Fields::sign(r));
}

Double sineKernel(Double r, Double rLow) {
    const Double a = Fields::absolute(r);
    if (a.bits < doubleOne.bits) {
        const std::uint32_t rField = Fields::exponentField(r);
        if (!Fields::isZero(rLow)) {
            // sin(r + rLow) = sin r + rLow cos r. For |r| from 2^-8 on cos r is 1 - u/2 + u^2/24 on
            // the host: u/24 >= 2^-20.6, so -1/2 + u/24 lies in (-0.5, -0.458], u times it is at least
            // 2^-17.2 below 1, and 1 minus it lies in [0.54, 1), all the strict results. Below 2^-8
            // cos r is taken as 1, which costs less than rLow 2^-17, far below the result.
            Double cosR = doubleOne;
            Double t;
            if (rField >= smallFieldDouble) [[likely]] {
                // The polynomial's range as below.
                const double x = Host::toHost(r);
                const double u = x * x;
                t = Host::fromHost((x * u) * hostPolynomial(u, sineDouble));
                if (rField >= fieldOfPower<Double>(-8)) {
                    cosR = Host::fromHost(1.0 + u * (Host::toHost(doubleMinusHalf) +
                                                     u * Host::toHost(doubleOneOver24)));
                }
            } else {
                const Double u = multiply(r, r);
                t = multiply(multiply(r, u), polynomial(u, sineDouble));
            }
            return add(r, add(t, multiply(rLow, cosR)));
        }
        if (rField >= smallFieldDouble) [[likely]] {
            // 2^-26 <= |r| < 1: u = r^2 in [2^-52, 1), u^2 >= 2^-104, u^4 >= 2^-208, every product
            // at least 2^-240, so every step is normal. The larger operands of the sums are c0, c2
            // and c4 in the pairs, then the first and third pairs (in [-0.1667, -0.158] and
            // [-2.51e-8, -2.48e-8]): none is a power of two, so each sum is the rounded IEEE sum even
            // where the exponents lie far apart. The host's operations give the strict results; the
            // last sum stays strict.
            const double x = Host::toHost(r);
            const double u = x * x;
            return add(r, Host::fromHost((x * u) * hostPolynomial(u, sineDouble)));
        }
        const Double u = multiply(r, r);
        return add(r, multiply(multiply(r, u), polynomial(u, sineDouble)));
    }
    // Towards pi/2 the remainder rLow moves d the other way.
    const Double low =
        Fields::sign(r) ? add(halfPiLowDouble, rLow) : subtract(halfPiLowDouble, rLow);
    const Double d = add(subtract(halfPiHighDouble, a), low);
    const std::uint32_t dField = Fields::exponentField(d);
    if (dField >= fieldOfPower<Double>(-8) && dField < fieldOfPower<Double>(0)) [[likely]] {
        // 2^-8 <= |d| < 1: v = d^2 in [2^-16, 1), v^4 >= 2^-64. The first pair 1/2 + c1 v has exponents
        // at most 20 apart and lies in (0.458, 0.5); the larger operands of the other sums are c2, c4,
        // the first pair and the third pair (in [2.73e-7, 2.76e-7]), none a power of two. v C(v) lies
        // in [2^-17.2, 0.5) and 1 minus it in (0.5, 1). All normal, all the strict results.
        const double v = Host::toHost(d) * Host::toHost(d);
        return withSign(Host::fromHost(1.0 - v * hostPolynomial(v, nearHalfPiDouble)),
                        Fields::sign(r));
    }
    const Double v = multiply(d, d);
    return withSign(subtract(doubleOne, multiply(v, polynomial(v, nearHalfPiDouble))),
                    Fields::sign(r));
}

// Close to a multiple of pi the remainder r = a - m pi is small, and its own error (the rounding of
// m pi, and the Double pi's distance from pi, both growing with m) is no longer small against it.
// There the correction the kernel takes is a - m pi - narrowed with pi to about 2^-105: m times
// each split part is exact, a minus the first product is exact (both are multiples of the smaller
// of 2^-25 and a's unit, and they lie less than 2 apart), and only the last two steps round, far
// below the result.
// The four Double steps run on the host and are tested once beside them: m is a whole number or
// one half off (below 2^26), a and m are non-zero, every product and difference is normal or +0
// far above the Double's lower end, so the host's values are the strict ones wherever the sums pass
// keptSum.
[[gnu::noinline]] Single remainderBeyondNarrowed(Single a, Single m, Single narrowed) {
    const double mh = static_cast<double>(Host::toHost(m));
    const double highHost = static_cast<double>(Host::toHost(a)) - mh * Host::toHost(piSplitHigh);
    const double second = highHost - mh * Host::toHost(piSplitLow);
    const double exactHost = second - mh * Host::toHost(piBeyondDouble);
    const double differenceHost = exactHost - static_cast<double>(Host::toHost(narrowed));
    if (keptSum(highHost) && keptSum(second) && keptSum(exactHost) && keptSum(differenceHost))
        [[likely]] {
        return toSingle(Host::fromHost(differenceHost));
    }
    const Double wm = toDouble(m);
    const Double high = subtract(toDouble(a), multiply(wm, piSplitHigh));
    const Double exact =
        subtract(subtract(high, multiply(wm, piSplitLow)), multiply(wm, piBeyondDouble));
    return toSingle(subtract(exact, toDouble(narrowed)));
}

// Remainders from here on are far enough from a multiple of pi that the plain correction keeps
// the kernel well within its bound up to arguments of 10^6.
constexpr std::uint32_t exactRemainderField = fieldOfPower<Single>(-5);

// What r = (a - m pi_high) - m pi_low misses of a - m pi: the rounding errors of both differences
// (each found by the two-sum steps), the rounding of m pi_low (its split parts give exact
// products, and the first difference is exact, the operands lying within a factor of two), and m
// times the part of pi beyond the two. In the host's IEEE arithmetic, on which the two-sum steps
// rely: every value here is +0 or a normal value, multiples of 2^-130 at the finest.
[[gnu::noinline]] Double remainderBeyond(Double a, Double m, Double high, Double r) {
    const double ah = Host::toHost(a);
    const double mh = Host::toHost(m);
    const double hh = Host::toHost(high);
    const double rh = Host::toHost(r);
    const double mHigh = -(mh * Host::toHost(piHighDouble));
    const double highBack = hh - ah;
    const double highError = (ah - (hh - highBack)) + (mHigh - highBack);
    const double product = -(mh * Host::toHost(piLowDouble));
    const double rBack = rh - hh;
    const double rError = (hh - (rh - rBack)) + (product - rBack);
    // The rounded m pi_low minus the exact one.
    const double productError =
        (-(mh * Host::toHost(piLowSplitHigh)) - product) - mh * Host::toHost(piLowSplitLow);
    return Host::fromHost(((highError + rError) + productError) -
                          mh * Host::toHost(piBeyondTwoParts));
}

// Below this the remainder a - m pi is formed anew from the parts of pi: what r and remainderBeyond
// leave of it (their roundings at the size of m pi_low, about 2^-98, and pi beyond the three parts,
// m 10^-38) would no longer be small against its last unit. From here on they cost at most 2^-14
// of a unit.
constexpr std::uint32_t nearMultipleField = fieldOfPower<Double>(-30);

struct DoubleRemainder {
    Double high;
    Double low;
};

// a - m pi for |a - m pi| below 2^-29 (|r| below 2^-30, which lies within 2^-44 of it), as a high
// part and what it could not hold. m (a multiple of 1/2 below 2^26, so of at most 27 significant
// bits) times each 26-bit part of pi is exact. a - m p1 is exact (a and m p1 lie within a factor of
// two); it is a multiple of 2^-52, and the next difference, below 2^-23, is exact too; the third,
// a multiple of 2^-77 below 2^-28, as well. The fourth is split into its rounded value s and the
// error (the two-sum steps), and the last three parts join that error: their roundings lie below
// 2^-105 of s, and pi beyond the seven parts costs m 2^-181. In the host's IEEE arithmetic, on
// which the two-sum steps rely: every value is normal, 2^-200 or more, or +0.
[[gnu::noinline]] DoubleRemainder remainderNearMultiple(Double a, Double m) {
    const double mh = Host::toHost(m);
    const double t3 =
        ((Host::toHost(a) - mh * Host::toHost(piSplitHigh)) - mh * Host::toHost(piSplitLow)) -
        mh * Host::toHost(piPart3);
    const double p4 = -(mh * Host::toHost(piPart4));
    const double s = t3 + p4;
    const double back = s - t3;
    const double error = (t3 - (s - back)) + (p4 - back);
    const double tail = ((error - mh * Host::toHost(piPart5)) - mh * Host::toHost(piPart6)) -
                        mh * Host::toHost(piPart7);
    const double high = s + tail;
    const Double low = Host::fromHost(tail - (high - s));
    return {Host::fromHost(high), Fields::isZero(low) ? Double{0} : low};
}

// The reduction, inline so that tangent evaluates sine and cosine side by side.
template <bool cosine>
inline Single reduceAndEvaluate(Single x) {
    const std::uint32_t field = Fields::exponentField(x);
    if (field < smallFieldSingle) {
        return cosine ? singleOne : x;
    }
    if (field >= limitFieldSingle) {
        Runtime::raiseError(ErrorCodes::illegalFunctionCall);
    }
    const Single a = Fields::absolute(x);
    if constexpr (cosine) {
        // For 2^-8 <= a < 1/2 the steps below come to the kernel's polynomial towards pi/2 in d =
        // a: q = a/pi + 1/2 lies in (0.5, 0.66), so n = 1 (odd) and m = 1/2; r = a - P (P the
        // Double pi/2) is exact, a multiple of 2^-52 in (-1.57, -1.07); r1 = r narrowed lies in
        // [-1.57, -1.07] and rLow within 2^-49 of r - r1. The kernel's gap halfPiHigh - |r1| is
        // exact and halfPiLow + rLow lies within 2^-48 of its sum, so the sum d is rounded from a
        // value within 2^-48 + 2^-49 + 2^-49 (halfPiHigh + halfPiLow against pi/2) + 2^-53 (P
        // against pi/2) < 2^-47 of a: far less than half of a's unit, 2^-32 at the least, so d is
        // a, on the host and strictly (for the fractions the host's sum is not trusted with). d's
        // field, 119..125, takes the host's polynomial 1 - v C(v), v = d^2, whose sign the kernel
        // (r negative) and the odd n each turn once: the result is that value itself.
        if (field >= fieldOfPower<Single>(-8) && field < fieldOfPower<Single>(-1)) {
            const float v = Host::toHost(a) * Host::toHost(a);
            return Host::fromHost(1.0f - v * hostPolynomial(v, nearHalfPiSingle));
        }
    }
    bool negative = !cosine && Fields::sign(x);
    Single m;
    if (cosine && field < fieldOfPower<Single>(1)) {
        // 2^-11 <= a < 2: q = a/pi + 1/2 lies in (0.5, 1.14) (a/pi is at least 2^-12.7, so the sum
        // lies above 1/2), so n is 1, odd, and m = 1/2.
        m = singleHalf;
        negative = true;
    } else {
        // 2^-11 <= a < 2^27: q = a / pi lies in [2^-13, 2^25.4], a normal product; q + 1/2 adds two
        // positive values, which the host rounds to the larger operand wherever the exponents lie
        // more than 24 apart. Both are the strict results.
        float qHost = Host::toHost(a) * Host::toHost(inversePiSingle);
        if constexpr (cosine) {
            qHost = qHost + Host::toHost(singleHalf);
        }
        // Below 2^23, q + 2^23 is q rounded to a whole number, ties to even (from 2^23 to 2^24 the
        // floats are the whole numbers), and taking 2^23 off again is exact: the value nearestWhole
        // gives, +0 for zero. The sum's lowest bit says whether n is odd.
        WholeSingle n;
        if (qHost < 0x1p23f) [[likely]] {
            const float shifted = qHost + 0x1p23f;
            n = {Host::fromHost(shifted - 0x1p23f), (Host::fromHost(shifted).bits & 1u) != 0};
        } else {
            n = nearestWhole(Host::fromHost(qHost));
        }
        if (n.odd) {
            negative = !negative;
        }
        // n - 1/2 is exact for n below 2^23: the host's difference (for n = 0, -1/2 as well).
        m = !cosine                               ? n.value
            : n.value.bits < singleWholeFrom.bits ? Host::fromHost(Host::toHost(n.value) - 0.5f)
                                                  : subtract(n.value, singleHalf);
    }
    if (!cosine && Fields::isZero(m)) {
        // a - 0 x pi is a itself, exactly: the Double steps would hand back the same bits.
        return withSign(sineKernelInline(a, Single{0}), negative);
    }
    // The Double steps: |m| lies in [1/2, 2^26), so m pi is a normal product of at least 1.57; a and
    // m pi lie at most 12 binades apart, so their difference is the rounded IEEE one, and as both are
    // multiples of 2^-52 it is exactly +0 or at least 2^-52 (and below 16). Narrowing it gives a normal
    // Single or +0, and what the narrowing dropped is +0 or a multiple of 2^-104 that narrows to a
    // normal Single. All the strict results.
    const double r = static_cast<double>(Host::toHost(a)) -
                     static_cast<double>(Host::toHost(m)) * Host::toHost(piDouble);
    const float narrowed = static_cast<float>(r);
    // What the narrowing dropped goes to the kernel as a first-order correction.
    const Single r1 = Host::fromHost(narrowed);
    Single rLow = Host::fromHost(static_cast<float>(r - static_cast<double>(narrowed)));
    if (Fields::exponentField(r1) < exactRemainderField) [[unlikely]] {
        rLow = remainderBeyondNarrowed(a, m, r1);
    }
    return withSign(sineKernelInline(r1, rLow), negative);
}

template <bool cosine>
inline Double reduceAndEvaluate(Double x) {
    const std::uint32_t field = Fields::exponentField(x);
    if (field < smallFieldDouble) {
        return cosine ? doubleOne : x;
    }
    if (field >= limitFieldDouble) {
        Runtime::raiseError(ErrorCodes::illegalFunctionCall);
    }
    const Double a = Fields::absolute(x);
    bool negative = !cosine && Fields::sign(x);
    // 2^-26 <= a < 2^27: a / pi is a normal product and q + 1/2 a sum of two positive values, both
    // the strict results (see the Single reduction).
    double qHost = Host::toHost(a) * Host::toHost(inversePiDouble);
    if constexpr (cosine) {
        qHost = qHost + Host::toHost(doubleHalf);
    }
    const WholeDouble n = nearestWhole(Host::fromHost(qHost));
    if (n.odd) {
        negative = !negative;
    }
    const Double m = cosine ? subtract(n.value, doubleHalf) : n.value;
    // m is a multiple of 1/2 below 2^26, so m pi_high (21 bits) is exact: +0 for m = 0, otherwise at
    // least 1.57. a - m pi_high is then a itself, or a difference of operands at most 27 binades
    // apart: the rounded IEEE difference, +0 or at least 2^-78. The last difference stays strict.
    const double high = Host::toHost(a) - Host::toHost(m) * Host::toHost(piHighDouble);
    const Double r = subtract(Host::fromHost(high), multiply(m, piLowDouble));
    if (!Fields::isZero(m) && Fields::exponentField(r) < nearMultipleField) [[unlikely]] {
        const DoubleRemainder exact = remainderNearMultiple(a, m);
        return withSign(sineKernel(exact.high, exact.low), negative);
    }
    const Double rLow =
        Fields::isZero(m) ? Double{0} : remainderBeyond(a, m, Host::fromHost(high), r);
    return withSign(sineKernel(r, rLow), negative);
}

}  // namespace MathKernels

Single sine(Single x) {
    Census::count(Census::Op::sineSingle);
    return MathKernels::reduceAndEvaluate<false>(x);
}

Double sine(Double x) {
    Census::count(Census::Op::sineDouble);
    return MathKernels::reduceAndEvaluate<false>(x);
}

Single cosine(Single x) {
    Census::count(Census::Op::cosineSingle);
    return MathKernels::reduceAndEvaluate<true>(x);
}

Double cosine(Double x) {
    Census::count(Census::Op::cosineDouble);
    return MathKernels::reduceAndEvaluate<true>(x);
}

// sine / cosine with the strict division: a cosine that came out as zero raises Division by zero.
Single tangent(Single x) {
    Census::count(Census::Op::tangentSingle);
    const Single s = MathKernels::reduceAndEvaluate<false>(x);
    const Single c = MathKernels::reduceAndEvaluate<true>(x);
    return divide(s, c);
}

Double tangent(Double x) {
    Census::count(Census::Op::tangentDouble);
    const Double s = MathKernels::reduceAndEvaluate<false>(x);
    const Double c = MathKernels::reduceAndEvaluate<true>(x);
    return divide(s, c);
}

}  // namespace Numeric
