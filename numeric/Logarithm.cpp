// Numeric::naturalLog in Single and Double: x = m 2^n with m in [sqrt 1/2, sqrt 2), ln m = 2 artanh z
// with z = (m - 1) / (m + 1), and ln x = n ln2_high + (ln m + n ln2_low).
#include <type_traits>

#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "numeric/MathKernels.h"

namespace Numeric {

namespace MathKernels {

namespace {

// R(u) for ln m = 2z + z^3 R(z^2), |z| up to 0.1716. tools/coefficients: near-minimax in relative
// error, coefficients rounded to Single one at a time; largest relative error 8.1e-10.
constexpr std::array<Single, 3> logSingle{{
    {0x3F2AAABDu},  // 0.666667759
    {0x3ECCAF6Cu},  // 0.399775863
    {0x3E98F01Du},  // 0.298706919
}};

// The same in Double; largest relative error 1.2e-18.
constexpr std::array<Double, 7> logDouble{{
    {0x3FE5555555555592ull},  // 0.6666666666666734
    {0x3FD999999997FF4Full},  // 0.39999999999416941
    {0x3FD24924941DD178ull},  // 0.28571428741931681
    {0x3FCC71C521838B32ull},  // 0.22222198616426564
    {0x3FC74663C16DC045ull},  // 0.18183562226067998
    {0x3FC39A1FE8F5312Aull},  // 0.15314101099864647
    {0x3FC2F02E20F3CF8Aull},  // 0.14795471772196961
}};

// m is taken in [0.5, 1) first; below sqrt 1/2 it is doubled instead. The comparison with
// 0.70710677 (bits 3F3504F3) needs only the fraction bits.
constexpr std::uint32_t rootHalfFractionSingle = 0x3504F3u;
constexpr std::uint64_t rootHalfFractionDouble = 0x6A09E667F3BCDull;  // 0.7071067811865476

// ln m = 2z + z^3 R(z^2), z = (m - 1) / (m + 1). The sum m + 1 drops the lowest bit of m; e is what
// it dropped (both differences are exact), and -z e / (m + 1) puts it back into z to first order.
// For m = 1 the result is +0; when m + 1 is exact the correction is +0 and is left out.
//
// H is the host type of T. With m in [0.7071, 1.4143) and P bits of precision (24 or 53), every step
// up to the last two sums is a normal value that the strict operation gives unchanged, so the host
// computes them: f = m - 1, d - 1 and e are exact differences, f a non-zero multiple of 2^-P with
// |f| <= 0.415; d = m + 1 lies in [1.7, 2.42]; e is +0 or ±2^-P or ±2^-(P-1); |z| lies in
// [2^-(P+1.3), 0.1716], u = z^2 >= 2^-(2P+2.6), u^2 >= 2^-101.2 (Single) and u^4 >= 2^-434.4
// (Double), z^3 >= 2^-(3P+3.9), every product with a coefficient above 2^-(4P+8): all well inside
// the range. The larger operand of each sum in the polynomial is a coefficient (0.667, 0.286, 0.182;
// Single 0.667) or the first or third pair (in [0.666, 0.679] and [0.181, 0.187]); none is a power
// of two, so each sum is the rounded IEEE sum even where the exponents lie far apart.
// z e is a zero or at least 2^-(2P+1.3), and z + z, zLow + zLow double exactly. The sum of the correction and the tail,
// whose exponents may lie anywhere apart, and the last sum stay strict.
//
// The two sums run on the host as well and are tested once beside the chain (keptSum); where
// either fails the strict sums are taken from the same operands.
//
// The correction's quotient q = (z e) / d, rounded, would wait for z's division before its own
// could start. In Single it is z (e w) rounded to Single instead, with e w = e / d in host doubles,
// a division that runs beside z's (in Double it stays a division). As e is a power of two or a
// zero, e w is e times w = 1/d rounded, exactly, and z (e w) the rounded product (z e) w; the
// zeros come out as the same zeros. That product rounds to q itself: with x = z e (normal and
// exact), x = X 2^a and d = D 2^b with whole X, D in [2^23, 2^24), and q in [2^k, 2^(k+1)), so
// a - b >= k. A midpoint between two Singles there is M = (2j + 1) 2^(k-24); x - M d is a whole
// multiple of 2^(k-24+b) and never zero (x = M d would need X 2^(a-b-k+24), with at least 24
// factors two, to equal (2j + 1) D, with at most 23), so |q - M| > 2^(k-48), more than 2^-49 q.
// x w lies within 2^-52 q (1 + 2^-54) of q, so no midpoint lies between them: rounding x w gives
// what rounding q gives. d lies in [1.7, 2.42], e w in [2^-25.3, 2^-23.8] and a non-zero q is
// normal (at least 2^-51).
template <typename H>
[[gnu::always_inline]] inline H correctionQuotient(H z, H e, H d) {
    if constexpr (std::is_same_v<H, float>) {
        const double ew = static_cast<double>(e) / static_cast<double>(d);
        return static_cast<float>(static_cast<double>(z) * ew);
    } else {
        return (z * e) / d;
    }
}

// zLow = -q, and (zLow + zLow) + tail is tail - (q + q), the same bits: rounding is symmetric in
// sign, and a + (-b) is a - b.
template <typename T, typename H, std::size_t N>
[[gnu::always_inline]] inline T logOfReduced(T m, T one, const std::array<T, N>& coefficients) {
    const H mHost = Host::toHost(m);
    const H oneHost = Host::toHost(one);
    const H f = mHost - oneHost;
    const H d = mHost + oneHost;
    const H e = mHost - (d - oneHost);
    const H z = f / d;
    const H u = z * z;
    const H tail = (z * u) * hostPolynomial(u, coefficients);
    // Without a branch on e, which is +0 for about half of all m: then q + q is +0 or -0 and the
    // corrected tail is the tail itself, so the sums are those of the uncorrected tail.
    const H q = correctionQuotient(z, e, d);
    const H twiceQ = q + q;
    const H corrected = tail - twiceQ;
    const H sum = (z + z) + corrected;
    if (keptSum(corrected) && keptSum(sum)) [[likely]] {
        return Host::fromHost(sum);
    }
    // m = 1 comes here too (every step +0 or -0): its logarithm is +0.
    if (f == H{0}) {
        return T{0};
    }
    if (e != H{0}) {
        return add(Host::fromHost(z + z), add(Host::fromHost(-twiceQ), Host::fromHost(tail)));
    }
    return add(Host::fromHost(z + z), Host::fromHost(tail));
}

[[gnu::always_inline]] inline Single logOfReduced(Single m) {
    return logOfReduced<Single, float>(m, singleOne, logSingle);
}
[[gnu::always_inline]] inline Double logOfReduced(Double m) {
    return logOfReduced<Double, double>(m, doubleOne, logDouble);
}

// Inline into the natural logarithm itself, so that its values stay in the host's registers.
[[gnu::always_inline]] inline LogParts<Single> logPartsInline(Single x) {
    // Without a comparison: adding 2^23 - rootHalfFraction to the bits of x (positive and normal)
    // carries into the exponent field exactly when the fraction is at least rootHalfFraction, so
    // the field of the sum is that of x, one more where m is taken in [0.5, 1): n is that field less
    // 127, and the low bits of the sum plus rootHalfFraction give back x's fraction, with m's field
    // 126 after the carry and 127 without. The bits are at most 0x7F7FFFFF, the sum below 2^31.
    constexpr int fractionBits = Format<Single>::fractionBits;
    constexpr std::uint32_t offset = (1u << fractionBits) - rootHalfFractionSingle;
    const std::uint32_t shifted = x.bits + offset;
    const int n = static_cast<int>(shifted >> fractionBits) - Format<Single>::bias;
    const std::uint32_t low = shifted & fractionMask<Single>;
    const Single m{low + ((fieldOfPower<Single>(-1) << fractionBits) + rootHalfFractionSingle)};
    const Single lnM = logOfReduced(m);
    // 1 <= |n| <= 150: both products are normal, the strict results. Without a branch on n = 0
    // (one binade in two or three of the usual arguments): there the high part is +0, the low
    // product -0, and the kept sum lnM itself, which is what the model gives (n x ln 2 in both parts
    // is +0, and adding +0 changes nothing).
    const float nValue = static_cast<float>(n);
    const float lowHost = Host::toHost(lnM) + nValue * Host::toHost(ln2LowSingle);
    if (keptSum(lowHost)) [[likely]] {
        return {Host::fromHost(nValue * Host::toHost(ln2HighSingle)), Host::fromHost(lowHost)};
    }
    if (n == 0) {
        return {Single{0}, lnM};
    }
    return {Host::fromHost(nValue * Host::toHost(ln2HighSingle)),
            add(lnM, Host::fromHost(nValue * Host::toHost(ln2LowSingle)))};
}

[[gnu::always_inline]] inline LogParts<Double> logPartsInline(Double x) {
    const std::uint64_t fraction = Fields::fraction(x);
    const auto below = static_cast<std::uint64_t>(fraction < rootHalfFractionDouble);
    const int n = static_cast<int>(Fields::exponentField(x)) - (Format<Double>::bias - 1) -
                  static_cast<int>(below);
    const std::uint64_t mField = fieldOfPower<Double>(-1) + below;
    const Double m = Fields::pack<Double>(false, mField, fraction);
    const Double lnM = logOfReduced(m);
    // 1 <= |n| <= 1075: both products are normal, the strict results; n = 0 as in the Single form.
    const double nValue = static_cast<double>(n);
    const double lowHost = Host::toHost(lnM) + nValue * Host::toHost(ln2LowDouble);
    if (keptSum(lowHost)) [[likely]] {
        return {Host::fromHost(nValue * Host::toHost(ln2HighDouble)), Host::fromHost(lowHost)};
    }
    if (n == 0) {
        const Double zero{0};
        return {multiply(zero, ln2HighDouble), add(lnM, multiply(zero, ln2LowDouble))};
    }
    return {Host::fromHost(nValue * Host::toHost(ln2HighDouble)),
            add(lnM, Host::fromHost(nValue * Host::toHost(ln2LowDouble)))};
}

}  // namespace

LogParts<Double> logParts(Double x) { return logPartsInline(x); }

}  // namespace MathKernels

Single naturalLog(Single x) {
    Census::count(Census::Op::naturalLogSingle);
    if (Fields::sign(x) || Fields::isZero(x)) {
        Runtime::raiseError(ErrorCodes::illegalFunctionCall);
    }
    const MathKernels::LogParts<Single> parts = MathKernels::logPartsInline(x);
    const float sum = Host::toHost(parts.high) + Host::toHost(parts.low);
    if (MathKernels::keptSum(sum)) [[likely]] {
        return Host::fromHost(sum);
    }
    return add(parts.high, parts.low);
}

Double naturalLog(Double x) {
    Census::count(Census::Op::naturalLogDouble);
    if (Fields::sign(x) || Fields::isZero(x)) {
        Runtime::raiseError(ErrorCodes::illegalFunctionCall);
    }
    const MathKernels::LogParts<Double> parts = MathKernels::logPartsInline(x);
    const double sum = Host::toHost(parts.high) + Host::toHost(parts.low);
    if (MathKernels::keptSum(sum)) [[likely]] {
        return Host::fromHost(sum);
    }
    return add(parts.high, parts.low);
}

}  // namespace Numeric
