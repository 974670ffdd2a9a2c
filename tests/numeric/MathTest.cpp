// The math functions at their limits, special cases and error cases, and the values the workload
// relies on.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "errors/RaiseTesting.h"
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "numeric/reference/Reference.h"
#include "numeric/testing/NamedCase.h"

namespace {

using Numeric::Host::fromHost;
using Numeric::Host::toHost;

// Stands for "nothing was raised" on both sides of the comparison: it is the starting value of the
// raised code and the expectedError of cases that must return normally. It works only while it
// differs from every code the tests expect.
constexpr std::uint32_t noError = 0xFFFFu;
// Read as a Single this pattern is a NaN, so it cannot collide with the finite result that a case
// expects.
constexpr std::uint32_t anyValue = 0xFFFF'FFFFu;  // only the error (or its absence) is checked

// One row of the table below. Rows are filled by aggregate initialization, so the order of the
// fields is the order of the values in each row, after the part that belongs to NamedCase.
// Reordering or inserting a field shifts the meaning of the rows.
struct SingleCase : TestSupport::NamedCase {
    // Kept as a callable so that the function under test runs inside the test's try block, not
    // while the table is being initialized.
    std::function<Single()> call;
    std::uint32_t expectedBits;  // anyValue: no check of the value
    // Either noError or an error code. With a code here the value is not compared at all, because
    // a call that raises delivers no result.
    std::uint32_t expectedError;
    int ulps = 0;  // allowed distance from expectedBits (approximated values)
};

Single s(float x) { return fromHost(x); }
std::uint32_t bits(float x) { return fromHost(x).bits; }
// The exact value rounded once to Single.
std::uint32_t rounded(long double x) { return bits(static_cast<float>(x)); }

// b^2 and b^8 as the model computes them: one rounded product, three rounded squarings.
std::uint32_t squared(float b) { return Numeric::Reference::multiply(s(b), s(b)).bits; }
// Rounds after each squaring, since the test holds power to this exact pattern with no ulp
// allowed. For 1.1 the steps are about 1.21, 1.4641 and 2.1436, and the rounding error of an early
// step is magnified by the later ones. One power computed in long double and rounded once could
// therefore end on a different last bit.
std::uint32_t eighthBySquaring(float b) {
    const Single b2 = Numeric::Reference::multiply(s(b), s(b));
    const Single b4 = Numeric::Reference::multiply(b2, b2);
    return Numeric::Reference::multiply(b4, b4).bits;
}

class MathEdgeCases : public ::testing::TestWithParam<SingleCase> {};

// Runs the stored call once, then checks the error first and the value second. Both checks are
// EXPECTs, so a case that fails on the error still goes on to the value check, and one run shows
// both.
TEST_P(MathEdgeCases, ResultOrError) {
    const SingleCase& c = GetParam();
    // Has to be in place before the call and stay alive through it, as the catch below counts on
    // errors arriving as RaisedError.
    const Runtime::ErrorTrap trap;
    std::uint32_t raised = noError;
    // A recognizable filler that no row expects. If a call raises although a value was expected,
    // the value check fails too and prints deadbeef, which shows that no result was stored.
    Single result{0xDEADBEEFu};
    try {
        result = c.call();
    } catch (const Runtime::RaisedError& e) {
        raised = e.code;
    }
    EXPECT_EQ(raised, c.expectedError);
    // The value counts only if the case expects a normal return and names a pattern. In error
    // cases result still holds the filler, so comparing it would mean nothing.
    if (c.expectedError == noError && c.expectedBits != anyValue) {
        // Neighbouring Singles of the same sign have neighbouring patterns, so the difference of
        // the patterns is the distance in ulps: 0x3F7FFFFF against 0x3F800000 gives -1. The
        // operands are widened to 64 bits first, because the unsigned 32-bit difference would wrap
        // to 0xFFFFFFFF. Patterns of opposite sign lie far apart, +0 and -0 by 2^31, so the sign
        // of a zero is checked as well.
        const auto distance =
            static_cast<std::int64_t>(result.bits) - static_cast<std::int64_t>(c.expectedBits);
        // With the default of 0 ulps this demands the identical pattern; 1 admits either
        // neighbour.
        EXPECT_LE(std::llabs(distance), c.ulps)
            << std::hex << "got " << result.bits << " (" << toHost(result) << "), expected "
            << c.expectedBits;
    }
}

constexpr std::uint32_t illegal = ErrorCodes::illegalFunctionCall;
constexpr std::uint32_t overflow = ErrorCodes::overflow;

// Expected patterns are computed while the table is initialized, outside any trap, so the helpers
// used for them must not get operands that raise an error. Rows with an exactly known result leave
// out the last field and must match bit for bit, while most approximated ones compare with a long
// double value rounded to Single and allow 1 ulp. Error rows use anyValue: in
// PowerSquaringOverflows, 1e30 squared is 1e60, far above the Single maximum of about 3.4e38.
const SingleCase edgeCases[] = {
    // floor
    {"FloorPositive", [] { return Numeric::floor(s(2.7f)); }, bits(2.0f), noError},
    {"FloorNegativeFraction", [] { return Numeric::floor(s(-0.5f)); }, bits(-1.0f), noError},
    {"FloorNegativeWhole", [] { return Numeric::floor(s(-2.0f)); }, bits(-2.0f), noError},
    {"FloorLargeUnchanged", [] { return Numeric::floor(s(1.0e10f)); }, bits(1.0e10f), noError},
    {"FloorJustBelowTwoTo23", [] { return Numeric::floor(s(-8388607.5f)); }, bits(-8388608.0f),
     noError},
    {"FloorSmallPositiveKeepsZero", [] { return Numeric::floor(s(0.25f)); }, 0u, noError},
    {"FloorMinusZero", [] { return Numeric::floor(Single{0x8000'0000u}); }, 0x8000'0000u, noError},
    // A negative pattern with exponent field 0 is a zero: no 1 is subtracted.
    {"FloorNegativeZeroPattern", [] { return Numeric::floor(Single{0x8000'0001u}); }, 0x8000'0000u,
     noError},

    // sine, cosine, tangent: small-argument rules and the 2^27 limit
    {"SineSmallUnchanged", [] { return Numeric::sine(s(0.0004f)); }, bits(0.0004f), noError},
    {"SineSmallNegativeUnchanged", [] { return Numeric::sine(s(-0.0004f)); }, bits(-0.0004f),
     noError},
    {"CosineSmallIsOne", [] { return Numeric::cosine(s(0.0004f)); }, bits(1.0f), noError},
    {"TangentSmallUnchanged", [] { return Numeric::tangent(s(0.0004f)); }, bits(0.0004f), noError},
    {"SineAtLimit", [] { return Numeric::sine(s(0x1p27f)); }, anyValue, illegal},
    {"CosineAtLimit", [] { return Numeric::cosine(s(-0x1p27f)); }, anyValue, illegal},
    {"TangentAtNegativeLimit", [] { return Numeric::tangent(s(-0x1p27f)); }, anyValue, illegal},
    {"SineBelowLimit", [] { return Numeric::sine(s(1.0e8f)); }, anyValue, noError},
    {"SineJustBelowLimit", [] { return Numeric::sine(Single{0x4CFF'FFFFu}); }, anyValue, noError},
    {"SineOfZero", [] { return Numeric::sine(Single{0u}); }, 0u, noError},
    {"SineOfOne", [] { return Numeric::sine(s(1.0f)); }, rounded(std::sin(1.0L)), noError, 1},
    {"SineOfHalfPi", [] { return Numeric::sine(Single{0x3FC90FDBu}); }, bits(1.0f), noError},
    {"CosineOfPi", [] { return Numeric::cosine(Single{0x40490FDBu}); }, bits(-1.0f), noError},
    {"SineOfMinusTwo", [] { return Numeric::sine(s(-2.0f)); }, rounded(std::sin(-2.0L)), noError,
     1},

    // arctangent
    {"ArctangentOneIsQuarterPi", [] { return Numeric::arctangent(s(1.0f)); }, 0x3F490FDBu, noError},
    {"ArctangentMinusOneIsMinusQuarterPi", [] { return Numeric::arctangent(s(-1.0f)); },
     0xBF490FDBu, noError},
    {"ArctangentMinusThousand", [] { return Numeric::arctangent(s(-1000.0f)); },
     rounded(std::atan(-1000.0L)), noError, 1},
    {"ArctangentHugeIsHalfPi", [] { return Numeric::arctangent(s(3.0e38f)); }, 0x3FC90FDBu,
     noError},
    {"ArctangentSmallUnchanged", [] { return Numeric::arctangent(s(-0.0004f)); }, bits(-0.0004f),
     noError},
    {"ArctangentOfZero", [] { return Numeric::arctangent(Single{0u}); }, 0u, noError},
    {"ArctangentNearRotationThreshold", [] { return Numeric::arctangent(Single{0x3E8930A4u}); },
     rounded(std::atan(static_cast<long double>(toHost(Single{0x3E8930A4u})))), noError, 1},

    // exponential
    {"ExponentialAboveLimit", [] { return Numeric::exponential(s(88.73f)); }, anyValue, overflow},
    {"ExponentialAtLimit", [] { return Numeric::exponential(Single{0x42B17216u}); },
     rounded(std::exp(static_cast<long double>(toHost(Single{0x42B17216u})))), noError, 1},
    {"ExponentialBelowLowerLimit", [] { return Numeric::exponential(s(-87.34f)); }, 0u, noError},
    {"ExponentialAtLowerLimitIsNormal", [] { return Numeric::exponential(Single{0xC2AEAC4Eu}); },
     rounded(std::exp(static_cast<long double>(toHost(Single{0xC2AEAC4Eu})))), noError, 1},
    {"ExponentialTinyIsOne", [] { return Numeric::exponential(s(1.0e-8f)); }, bits(1.0f), noError},
    {"ExponentialOfOne", [] { return Numeric::exponential(s(1.0f)); }, rounded(std::exp(1.0L)),
     noError, 1},
    {"ExponentialOfMinusTen", [] { return Numeric::exponential(s(-10.0f)); },
     rounded(std::exp(-10.0L)), noError, 1},

    // natural logarithm
    {"LogOfZero", [] { return Numeric::naturalLog(Single{0u}); }, anyValue, illegal},
    {"LogOfMinusOne", [] { return Numeric::naturalLog(s(-1.0f)); }, anyValue, illegal},
    {"LogOfMinusZero", [] { return Numeric::naturalLog(Single{0x8000'0000u}); }, anyValue, illegal},
    {"LogOfZeroPattern", [] { return Numeric::naturalLog(Single{0x0000'0001u}); }, anyValue,
     illegal},
    {"LogOfOne", [] { return Numeric::naturalLog(s(1.0f)); }, 0u, noError},
    {"LogOf1024", [] { return Numeric::naturalLog(s(1024.0f)); }, rounded(std::log(1024.0L)),
     noError, 1},
    {"LogOfLargest", [] { return Numeric::naturalLog(Single{0x7F7F'FFFFu}); },
     rounded(std::log(static_cast<long double>(FLT_MAX))), noError, 1},
    {"LogOfSmallest", [] { return Numeric::naturalLog(Single{0x0080'0000u}); },
     rounded(std::log(static_cast<long double>(FLT_MIN))), noError, 1},
    {"LogJustBelowRootTwo", [] { return Numeric::naturalLog(Single{0x3FB504F2u}); },
     rounded(std::log(static_cast<long double>(toHost(Single{0x3FB504F2u})))), noError, 1},

    // power, in the order its cases are tried
    {"PowerZeroToZero", [] { return Numeric::power(s(0.0f), s(0.0f)); }, bits(1.0f), noError},
    {"PowerZeroToMinusZero", [] { return Numeric::power(s(0.0f), Single{0x8000'0000u}); },
     bits(1.0f), noError},
    {"PowerFiveToZero", [] { return Numeric::power(s(5.0f), s(0.0f)); }, bits(1.0f), noError},
    {"PowerZeroToTwo", [] { return Numeric::power(s(0.0f), s(2.0f)); }, 0u, noError},
    {"PowerZeroToMinusOne", [] { return Numeric::power(s(0.0f), s(-1.0f)); }, anyValue, illegal},
    {"PowerNegativeBaseHalf", [] { return Numeric::power(s(-8.0f), s(0.5f)); }, anyValue, illegal},
    {"PowerNegativeBaseOddWhole", [] { return Numeric::power(s(-2.0f), s(3.0f)); }, bits(-8.0f),
     noError},
    {"PowerSquare", [] { return Numeric::power(s(2.0f), s(2.0f)); }, bits(4.0f), noError},
    {"PowerSquareIsOneRoundedProduct", [] { return Numeric::power(s(1.1f), s(2.0f)); },
     squared(1.1f), noError},
    {"PowerFirstIsBase", [] { return Numeric::power(s(0.3f), s(1.0f)); }, bits(0.3f), noError},
    {"PowerEighthBySquaring", [] { return Numeric::power(s(1.1f), s(8.0f)); },
     eighthBySquaring(1.1f), noError},
    {"PowerSquaringOverflows", [] { return Numeric::power(s(1.0e30f), s(2.0f)); }, anyValue,
     overflow},
    {"PowerReciprocal", [] { return Numeric::power(s(4.0f), s(-1.0f)); }, bits(0.25f), noError},
    {"PowerNegativeBaseHugeWhole", [] { return Numeric::power(s(-2.0f), s(0x1p24f)); }, anyValue,
     illegal},
    {"PowerNegativeBaseLargeEven", [] { return Numeric::power(s(-2.0f), s(10.0f)); }, bits(1024.0f),
     noError, 1},
    {"PowerNegativeBaseNegativeOdd", [] { return Numeric::power(s(-2.0f), s(-3.0f)); },
     bits(-0.125f), noError, 1},
    {"PowerGeneralOverflows", [] { return Numeric::power(s(2.0f), s(128.0f)); }, anyValue,
     overflow},
    {"PowerGeneralUnderflowsToZero", [] { return Numeric::power(s(2.0f), s(-200.0f)); }, 0u,
     noError},
    {"PowerGeneralFarBelowLimit", [] { return Numeric::power(s(1.0e-30f), s(1.0e30f)); }, 0u,
     noError},
    {"PowerGeneralFarAboveLimit", [] { return Numeric::power(s(1.0e30f), s(1.0e30f)); }, anyValue,
     overflow},
    {"PowerGeneralSquareRoot", [] { return Numeric::power(s(2.0f), s(0.5f)); },
     rounded(std::sqrt(2.0L)), noError, 1},
    {"PowerGeneralLargestPowerOfTwo", [] { return Numeric::power(s(2.0f), s(127.0f)); },
     bits(0x1p127f), noError, 1},
    {"PowerNearOneWithLargeExponent", [] { return Numeric::power(s(1.0001f), s(500000.0f)); },
     rounded(std::pow(static_cast<long double>(1.0001f), 500000.0L)), noError, 1},
};

// GoogleTest builds each test's name from what caseName returns and requires these names to be
// unique and made of letters, digits and underscores, so a new row needs a name that keeps to
// this.
INSTANTIATE_TEST_SUITE_P(Math, MathEdgeCases, ::testing::ValuesIn(edgeCases),
                         TestSupport::caseName);

// Double forms: the workload's two constants and the limits.
constexpr Double piApprox{0x400921FB4D12D84Aull};

// The expected sine follows from sin(pi - d) being practically d for a small d: piApprox is about
// 3.1415926, which leaves d = 5.3589793e-8. No trap is set up here, so only arguments that raise
// no error belong in this test.
TEST(MathDouble, WorkloadConstants) {
    // ln(piApprox) stored into a Single gives the workload's scratchX.
    EXPECT_EQ(Numeric::toSingle(Numeric::naturalLog(piApprox)).bits, 0x3F928682u);
    // piApprox lies below pi, so its sine is small and positive, not zero.
    EXPECT_NEAR(toHost(Numeric::sine(piApprox)), 5.3589793e-8, 1e-15);
    // ln(1024) is 10 * ln(2), about 6.93, so the floor is 6. The distance to 7 is so large that an
    // error of an ulp in the logarithm cannot change the result.
    EXPECT_EQ(Numeric::floor(Numeric::naturalLog(s(1024.0f))).bits, bits(6.0f));
}

// A single trap covers the whole test, both the calls made through errorOf and the direct ones
// further down.
TEST(MathDouble, LimitsAndErrors) {
    const Runtime::ErrorTrap trap;
    // Turns a call into its error code, so that each expectation fits on one line. The return type
    // is spelled out because the two return statements need not have the same type by themselves.
    const auto errorOf = [](const std::function<void()>& call) -> std::uint32_t {
        try {
            call();
        } catch (const Runtime::RaisedError& e) {
            return e.code;
        }
        // Reached only if the call returned normally; an expected error that fails to appear then
        // shows up as 65535 in the failure message.
        return noError;
    };
    // The limit itself is already rejected, not just values above it. The literal has no f suffix
    // on purpose of overload choice: 0x1p27f would select the Single form.
    EXPECT_EQ(errorOf([] { Numeric::sine(fromHost(0x1p27)); }), illegal);
    // The limit applies to the magnitude, so the negative side raises the same error.
    EXPECT_EQ(errorOf([] { Numeric::tangent(fromHost(-0x1p27)); }), illegal);
    EXPECT_EQ(errorOf([] { Numeric::naturalLog(Double{0}); }), illegal);
    EXPECT_EQ(errorOf([] { Numeric::naturalLog(fromHost(-1.0)); }), illegal);
    // The largest finite Double is about e^709.78, so 709.8 lies just past the limit.
    EXPECT_EQ(errorOf([] { Numeric::exponential(fromHost(709.8)); }), overflow);
    // The smallest normal Double is about e^-708.396, so this result would fall just below the
    // normal range. It must come out as +0, neither a denormal nor an error.
    EXPECT_EQ(Numeric::exponential(fromHost(-708.4)).bits, 0u);
    // 1 + 1e-17 rounds to 1, as half the spacing of Doubles above 1 is about 1.1e-16.
    EXPECT_EQ(Numeric::exponential(fromHost(1.0e-17)).bits, fromHost(1.0).bits);
    // The next term of the series, x^3/6, is about 1.7e-28, while Doubles near 1e-9 are about
    // 2e-25 apart. The argument itself is thus the correctly rounded sine.
    EXPECT_EQ(Numeric::sine(fromHost(1.0e-9)).bits, fromHost(1.0e-9).bits);
    // Here x^2/2 is 5e-19, far less than half the spacing just below 1 (about 5.6e-17), so exactly
    // 1 is expected.
    EXPECT_EQ(Numeric::cosine(fromHost(1.0e-9)).bits, fromHost(1.0).bits);
    // A negative argument also shows that the sign survives the small-argument case.
    EXPECT_EQ(Numeric::tangent(fromHost(-1.0e-9)).bits, fromHost(-1.0e-9).bits);
    // Comparing the bits demands +0; a result of -0 would fail.
    EXPECT_EQ(Numeric::naturalLog(fromHost(1.0)).bits, 0u);
}

}  // namespace
