// Frozen results of the math functions: the digest of every 4099th Single pattern through each
// function, and of 2^20 seeded random inputs for power and each Double form, held to the values they
// had when they were frozen. The accuracy sweeps allow an ulp or two; these fail on any changed
// result bit, even when the fast path and the reference move together. A change on purpose updates
// the values here in the same commit: `velkra_sweep digest` and `velkra_sweep digest sampled 1048576`
// print them.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "errors/RaiseTesting.h"
#include "numeric/testing/MathDigests.h"
#include "numeric/testing/NamedCase.h"

namespace {

namespace MathDigests = TestSupport::MathDigests;

struct Frozen {
    std::string_view name;
    std::uint64_t digest;
};

constexpr Frozen frozenPatternDigests[] = {
    {"floor", 0xF403772057B548D9},
    {"sine", 0x42BEA4527507324C},
    {"cosine", 0xAAB9E6AD5167406B},
    {"tangent", 0x993B456DA18CD4AC},
    {"arctangent", 0xF71F7C5B6262672A},
    {"exponential", 0x8EC040BF168CEA32},
    {"naturalLog", 0x0B972977852A1ACE},
    {"power", 0xBB0B7F0739EE7E05},
    {"sineDouble", 0x61676ABA80C8F097},
    {"naturalLogDouble", 0x3C911FB8B47F4C59},
    {"exponentialDouble", 0x790E293C835818CD},
};

constexpr std::uint64_t samples = MathDigests::sampleChunk;

constexpr Frozen frozenSampledDigests[] = {
    {"powerWhole", 0xBF1858EED0A3FA25},        {"powerGeneral", 0xDF1383227D9BA5A7},
    {"sineDouble", 0x4A5F8ECD73032AD5},        {"cosineDouble", 0x61D94D59EFB764DA},
    {"tangentDouble", 0xD926A16C7B3CD862},     {"naturalLogDouble", 0xD367C9FD9BAF8E53},
    {"exponentialDouble", 0x3B44D101B4B3BD42},
};

std::string hex(std::uint64_t digest) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIX64, digest);
    return text;
}

template <std::size_t n>
std::string frozenDigest(const Frozen (&table)[n], std::string_view name) {
    for (const Frozen& f : table) {
        if (f.name == name) {
            return hex(f.digest);
        }
    }
    return "none frozen";
}

class PatternDigest : public ::testing::TestWithParam<MathDigests::PatternCase> {};

TEST_P(PatternDigest, IsTheFrozenOne) {
    const Runtime::ErrorTrap trap;
    EXPECT_EQ(hex(MathDigests::patternDigest(GetParam())),
              frozenDigest(frozenPatternDigests, GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, PatternDigest,
                         ::testing::ValuesIn(MathDigests::patternCases()), TestSupport::caseName);

class SampledDigest : public ::testing::TestWithParam<MathDigests::SampledCase> {};

TEST_P(SampledDigest, IsTheFrozenOne) {
    const Runtime::ErrorTrap trap;
    EXPECT_EQ(hex(MathDigests::sampledDigest(GetParam(), samples)),
              frozenDigest(frozenSampledDigests, GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(PowerAndDoubles, SampledDigest,
                         ::testing::ValuesIn(MathDigests::sampledCases()), TestSupport::caseName);

}  // namespace
