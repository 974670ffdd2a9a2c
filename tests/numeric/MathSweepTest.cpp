// Sampled accuracy sweep of the math functions against the host's long double library: a fixed
// stride across every Single pattern plus the neighbourhood of every threshold. The full sweep of
// every input is tools/sweep; this one runs in a few seconds.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "errors/RaiseTesting.h"
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "numeric/testing/Ulps.h"
#include "support/Sampling.h"

namespace {

// The stride across the patterns, a prime so that every fraction pattern is visited in turn; the
// random draws of the Power and Double sweeps. Coarse sampling takes about an eighth of each.
std::uint32_t patternStride() { return TestSupport::coarseSampling() ? 65521 : 8191; }
int randomDraws() { return TestSupport::coarseSampling() ? 25000 : 200000; }

using TestSupport::orderOf;
using TestSupport::roundedDouble;
using TestSupport::roundedSingle;

float valueOf(std::uint32_t bits) {
    return (bits & 0x7F80'0000u) == 0 ? 0.0f : std::bit_cast<float>(bits);
}

// The inputs: the stride across all finite patterns, and 64 patterns on each side of every
// threshold, in both signs.
std::vector<std::uint32_t> inputs(std::initializer_list<std::uint32_t> thresholds) {
    std::vector<std::uint32_t> result;
    const std::uint32_t stride = patternStride();
    for (std::uint64_t bits = 0; bits < (1ull << 32); bits += stride) {
        result.push_back(static_cast<std::uint32_t>(bits));
    }
    for (const std::uint32_t t : thresholds) {
        for (std::uint32_t sign : {0u, 0x8000'0000u}) {
            for (std::int32_t d = -64; d <= 64; ++d) {
                result.push_back(((t & 0x7FFF'FFFFu) + static_cast<std::uint32_t>(d)) | sign);
            }
        }
    }
    std::erase_if(result, [](std::uint32_t b) { return (b & 0x7F80'0000u) == 0x7F80'0000u; });
    return result;
}

struct Rule {
    // What the model must do for this input: raise the error (non-zero) or be within `ulps` of the
    // correctly rounded value, or within `absolute` of the exact value.
    std::uint32_t error = 0;
    int ulps = 1;
    long double absolute = 0.0L;
    bool zero = false;  // the model's rule gives +0 here
};

struct Mismatch {
    std::uint32_t input;
    std::uint32_t result;
    std::uint32_t expected;
    std::string what;
};

void sweep(const char* name, const std::function<Single(Single)>& model,
           const std::function<long double(long double)>& exact,
           const std::function<bool(float)>& inDomain, const std::function<Rule(float)>& rule,
           const std::vector<std::uint32_t>& patterns) {
    const Runtime::ErrorTrap trap;
    std::vector<Mismatch> mismatches;
    std::size_t checked = 0;
    for (const std::uint32_t bits : patterns) {
        const float x = valueOf(bits);
        if (!inDomain(x)) {
            continue;
        }
        ++checked;
        const Rule r = rule(x);
        std::uint32_t raised = 0;
        Single result{0};
        try {
            result = model(Single{bits});
        } catch (const Runtime::RaisedError& e) {
            raised = e.code;
        }
        if (r.error != 0 || raised != 0) {
            if (raised != r.error) {
                mismatches.push_back(
                    {bits, result.bits, 0,
                     "error " + std::to_string(raised) + " instead of " + std::to_string(r.error)});
            }
            continue;
        }
        const long double e = r.zero ? 0.0L : exact(static_cast<long double>(x));
        const std::uint32_t expected = roundedSingle(e);
        if (r.zero && result.bits != 0) {
            mismatches.push_back({bits, result.bits, 0, "not +0"});
            continue;
        }
        const std::int64_t distance = std::llabs(orderOf(result.bits) - orderOf(expected));
        const long double error = std::fabs(static_cast<long double>(valueOf(result.bits)) - e);
        if (distance > r.ulps && !(r.absolute > 0.0L && error <= r.absolute)) {
            mismatches.push_back({bits, result.bits, expected, std::to_string(distance) + " ulps"});
        }
    }
    EXPECT_GT(checked, 1000u) << name;
    EXPECT_TRUE(mismatches.empty())
        << name << ": " << mismatches.size() << " of " << checked << " inputs";
    for (std::size_t i = 0; i < mismatches.size() && i < 8; ++i) {
        const Mismatch& m = mismatches[i];
        std::printf("  %s(%08X) -> %08X, expected %08X: %s\n", name, m.input, m.result, m.expected,
                    m.what.c_str());
    }
}

bool always(float) { return true; }

constexpr float trigonometricLimit = 0x1p27f;
constexpr float accurateTrigonometry = 1.0e6f;

bool trigonometricDomain(float x) {
    return std::fabs(x) <= accurateTrigonometry || std::fabs(x) >= trigonometricLimit;
}

Rule trigonometricRule(float x, int ulps) {
    if (std::fabs(x) >= trigonometricLimit) {
        return {ErrorCodes::illegalFunctionCall, 0, 0.0L};
    }
    return {0, ulps, 0.0L};
}

const std::initializer_list<std::uint32_t> trigonometricThresholds{
    0x3A00'0000u,  // 2^-11
    0x3F80'0000u,  // 1
    0x3FC9'0FDBu,  // pi/2
    0x4049'0FDBu,  // pi
    0x4974'2400u,  // 10^6
    0x4D00'0000u,  // 2^27
    // Close to multiples of pi, where the remainder is tiny and the error of the reduction's own
    // Double steps would dominate it
    0x474D'246Fu,  // 52516.434
    0x48CD'246Fu,  // 420131.47
    0x4943'998Du,  // 801176.8
};

TEST(MathSweep, Sine) {
    sweep(
        "sine", static_cast<Single (*)(Single)>(Numeric::sine),
        [](long double x) { return std::sin(x); }, trigonometricDomain,
        [](float x) { return trigonometricRule(x, 1); }, inputs(trigonometricThresholds));
}

TEST(MathSweep, Cosine) {
    sweep(
        "cosine", static_cast<Single (*)(Single)>(Numeric::cosine),
        [](long double x) { return std::cos(x); }, trigonometricDomain,
        [](float x) { return trigonometricRule(x, 2); }, inputs(trigonometricThresholds));
}

TEST(MathSweep, Tangent) {
    sweep(
        "tangent", static_cast<Single (*)(Single)>(Numeric::tangent),
        [](long double x) { return std::tan(x); }, trigonometricDomain,
        [](float x) { return trigonometricRule(x, 2); }, inputs(trigonometricThresholds));
}

TEST(MathSweep, Arctangent) {
    sweep(
        "arctangent", Numeric::arctangent, [](long double x) { return std::atan(x); }, always,
        [](float) { return Rule{}; },
        inputs({0x3A00'0000u, 0x3E89'30A3u, 0x3F80'0000u, 0x406E'D9EBu}));
}

TEST(MathSweep, Exponential) {
    sweep(
        "exponential", static_cast<Single (*)(Single)>(Numeric::exponential),
        [](long double x) { return std::exp(x); }, always,
        [](float x) {
            if (x > 88.722824f) {
                return Rule{ErrorCodes::overflow, 0, 0.0L};
            }
            if (x < -87.336533f) {
                return Rule{0, 0, 0.0L, true};
            }
            return Rule{};
        },
        inputs({0x42B1'7216u, 0xC2AE'AC4Eu, 0x3300'0000u, 0x3EB1'7218u, 0x3F80'0000u}));
}

TEST(MathSweep, NaturalLog) {
    sweep(
        "naturalLog", static_cast<Single (*)(Single)>(Numeric::naturalLog),
        [](long double x) { return std::log(x); }, always,
        [](float x) {
            if (x <= 0.0f || std::signbit(x)) {
                return Rule{ErrorCodes::illegalFunctionCall, 0, 0.0L};
            }
            return Rule{};
        },
        inputs(
            {0x3F35'04F3u, 0x3FB5'04F3u, 0x3F80'0000u, 0x0080'0000u, 0x7F7F'FFFFu, 0x4B35'04F3u}));
}

TEST(MathSweep, FloorIsExact) {
    sweep(
        "floor", Numeric::floor, [](long double x) { return std::floor(x); }, always,
        [](float) {
            return Rule{0, 0, 0.0L};
        },
        inputs({0x4B00'0000u, 0x3F80'0000u, 0x3F00'0000u}));
}

// Power's general path on seeded random pairs whose result lies in the normal range.
TEST(MathSweep, PowerGeneralPath) {
    const Runtime::ErrorTrap trap;
    std::mt19937_64 engine(20261223);
    std::uniform_real_distribution<double> logMagnitude(-12.0, 8.0);
    int checked = 0;
    int failures = 0;
    const int draws = randomDraws();
    for (int i = 0; i < draws; ++i) {
        const auto b =
            static_cast<std::uint32_t>((engine() % 253 + 1) << 23 | (engine() & 0x7F'FFFFu));
        float y = static_cast<float>(std::exp2(logMagnitude(engine)));
        if ((engine() & 1u) != 0) {
            y = -y;
        }
        if (y == std::trunc(y) && std::fabs(y) <= 8.0f) {
            continue;
        }
        const long double e = std::pow(static_cast<long double>(std::bit_cast<float>(b)),
                                       static_cast<long double>(y));
        if (e > static_cast<long double>(FLT_MAX) * 0.99999L ||
            e < static_cast<long double>(FLT_MIN) * 1.00001L) {
            continue;
        }
        ++checked;
        const Single r = Numeric::power(Single{b}, Numeric::Host::fromHost(y));
        const std::int64_t distance = std::llabs(orderOf(r.bits) - orderOf(roundedSingle(e)));
        if (distance > 1 && ++failures <= 8) {
            std::printf("  power(%08X, %08X) -> %08X: %lld ulps\n", b,
                        std::bit_cast<std::uint32_t>(y), r.bits, static_cast<long long>(distance));
        }
    }
    EXPECT_GT(checked, draws / 20);
    EXPECT_EQ(failures, 0);
}

// The Double forms the workload calls, on seeded random arguments, against long double.
template <typename F, typename G>
void sweepDouble(const char* name, F model, G exact, std::uint32_t lowField,
                 std::uint32_t highField, bool negative) {
    std::mt19937_64 engine(lowField * 7919u + highField);
    int failures = 0;
    const int draws = randomDraws();
    for (int i = 0; i < draws; ++i) {
        const std::uint64_t field = lowField + engine() % (highField - lowField);
        const std::uint64_t bits =
            (negative && (engine() & 1u) != 0 ? 0x8000'0000'0000'0000ull : 0u) | (field << 52) |
            (engine() & 0xF'FFFF'FFFF'FFFFull);
        const double x = std::bit_cast<double>(bits);
        const long double e = exact(static_cast<long double>(x));
        const Double r = model(Double{bits});
        const std::int64_t distance = std::llabs(orderOf(r.bits) - orderOf(roundedDouble(e)));
        if (distance > 1 && ++failures <= 8) {
            std::printf("  %s(%016llX) -> %016llX: %lld ulps\n", name,
                        static_cast<unsigned long long>(bits),
                        static_cast<unsigned long long>(r.bits), static_cast<long long>(distance));
        }
    }
    EXPECT_EQ(failures, 0) << name;
}

// Close to a multiple of pi the remainder is tiny and the two-part pi's own error would dominate it:
// arguments that once came out 15 and millions of units off.
TEST(MathSweep, DoubleSineCloseToMultiplesOfPi) {
    for (const std::uint64_t bits : {0x400921FB6412E24Aull, 0xC18BC28C2E0BAF31ull}) {
        const long double e = std::sin(static_cast<long double>(std::bit_cast<double>(bits)));
        const Double r = Numeric::sine(Double{bits});
        EXPECT_LE(std::llabs(orderOf(r.bits) - orderOf(roundedDouble(e))), 1) << std::hex << bits;
    }
    const std::uint64_t bits = 0x419F398BB932B933ull;
    const long double e = std::cos(static_cast<long double>(std::bit_cast<double>(bits)));
    EXPECT_LE(std::llabs(orderOf(Numeric::cosine(Double{bits}).bits) - orderOf(roundedDouble(e))),
              1);
}

// The arguments closest to multiples of pi and pi/2 below 2^27 where the Double sine or cosine
// once came out beyond one unit (up to 380 units, where m times what the parts of pi missed of pi
// outgrew the remainder), with the correctly rounded values from the exact remainder of
// tools/piscan (long double's sine cannot say: its own remainder carries 64 bits of pi).
struct NearMultiple {
    std::uint64_t argument;
    std::uint64_t sine;
    std::uint64_t cosine;
};
constexpr NearMultiple nearMultiples[] = {
    {0x416B951F1572EBA5ull, 0xBFF0000000000000ull, 0xBC3F54F5227A4E84ull},
    {0x4174456BDCF64B08ull, 0xBFF0000000000000ull, 0x3CACCC504881522Dull},
    {0x417B951F1572EBA5ull, 0x3C4F54F5227A4E84ull, 0xBFF0000000000000ull},
    {0x4184456BDCF64B08ull, 0xBCBCCC504881522Dull, 0xBFF0000000000000ull},
    {0x418B951F1572EBA5ull, 0xBC5F54F5227A4E84ull, 0x3FF0000000000000ull},
    {0x418E6821CB71708Cull, 0x3FF0000000000000ull, 0xBCC5993C3660FDA2ull},
    {0x4193B0C16836D3FCull, 0xBFF0000000000000ull, 0xBCD9B01A13FB1121ull},
    {0x4194456BDCF64B08ull, 0x3CCCCC504881522Dull, 0x3FF0000000000000ull},
    {0x419683C41E3558E3ull, 0x3FF0000000000000ull, 0x3CAEC19F9AA8F715ull},
    {0x419B951F1572EBA5ull, 0xBC6F54F5227A4E84ull, 0x3FF0000000000000ull},
    {0x419DD37756B1F980ull, 0x3FF0000000000000ull, 0x3CD27D0601DABC96ull},
    {0x419E6821CB71708Cull, 0xBCD5993C3660FDA2ull, 0xBFF0000000000000ull},
    {0x4046C6CBC45DC8DEull, 0x3FF0000000000000ull,
     0xBC26D61B58C99C43ull},  // the smallest remainder
};

TEST(MathSweep, DoubleSineAndCosineClosestToMultiplesOfPi) {
    for (const NearMultiple& c : nearMultiples) {
        for (const bool negative : {false, true}) {
            const std::uint64_t sign = negative ? 0x8000'0000'0000'0000ull : 0u;
            const Double x{c.argument | sign};
            EXPECT_LE(std::llabs(orderOf(Numeric::sine(x).bits) - orderOf(c.sine ^ sign)), 1)
                << "sine " << std::hex << x.bits;
            EXPECT_LE(std::llabs(orderOf(Numeric::cosine(x).bits) - orderOf(c.cosine)), 1)
                << "cosine " << std::hex << x.bits;
        }
    }
}

TEST(MathSweep, DoubleSineAndLog) {
    sweepDouble(
        "sine", static_cast<Double (*)(Double)>(Numeric::sine),
        [](long double x) { return std::sin(x); }, 1023 - 26, 1023 + 27, true);
    sweepDouble(
        "cosine", static_cast<Double (*)(Double)>(Numeric::cosine),
        [](long double x) { return std::cos(x); }, 1023 - 26, 1023 + 27, true);
    sweepDouble(
        "naturalLog", static_cast<Double (*)(Double)>(Numeric::naturalLog),
        [](long double x) { return std::log(x); }, 1, 2047, false);
    sweepDouble(
        "naturalLog", static_cast<Double (*)(Double)>(Numeric::naturalLog),
        [](long double x) { return std::log(x); }, 1022, 1024, false);
}

}  // namespace
