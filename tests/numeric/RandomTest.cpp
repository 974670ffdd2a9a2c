// The random generator: its sequence, the zero and negative arguments, and the scaling.
#include <gtest/gtest.h>

#include <cstdint>

#include "numeric/Arithmetic.h"
#include "numeric/RandomTesting.h"

namespace {

constexpr Single ten{0x41200000u};
constexpr Single one{0x3F800000u};
constexpr Single huge{0x7149F2CAu};  // 1.0e30
constexpr Single zero{0u};
constexpr Single minusOne{0xBF800000u};
constexpr Single minusZero{0x80000000u};
constexpr std::uint32_t initialState = 0x050000u;

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Numeric::randomState().value = initialState; }
};

TEST_F(RandomTest, FirstFiveResultsFromTheInitialState) {
    // The result is the state / 2^24 exactly, in the Single written beside it.
    const struct {
        std::uint32_t state;
        std::uint32_t result;
    } expected[] = {{0xB49EC3u, 0x3F349EC3u},  // .7055475
                    {0x888E7Au, 0x3F088E7Au},  // .533424
                    {0x945B55u, 0x3F145B55u},  // .5795186
                    {0x4A20C4u, 0x3E944188u},  // .2895625
                    {0x4D4C77u, 0x3E9A98EEu}};  // .301948
    for (const auto& e : expected) {
        const Single r = Numeric::random(ten);
        EXPECT_EQ(Numeric::randomState().value, e.state);
        EXPECT_EQ(r.bits, e.result);
    }
}

TEST_F(RandomTest, StateAfterOneFullRun) {
    for (int i = 0; i < 300000; ++i) {
        Numeric::random(ten);
    }
    EXPECT_EQ(Numeric::randomState().value, 0xCE6AE0u);
}

TEST_F(RandomTest, ZeroArgumentRepeatsWithoutAdvancing) {
    EXPECT_EQ(Numeric::random(zero).bits, 0x3CA00000u);  // 050000 / 2^24 = .01953125
    const Single first = Numeric::random(ten);
    EXPECT_EQ(Numeric::random(zero), first);
    EXPECT_EQ(Numeric::random(zero), first);
    Numeric::random(ten);
    EXPECT_EQ(Numeric::randomState().value, 0x888E7Au);
}

TEST_F(RandomTest, MagnitudeOfPositiveArgumentDoesNotMatter) {
    for (const Single x : {ten, one, huge}) {
        Numeric::randomState().value = initialState;
        Numeric::random(x);
        EXPECT_EQ(Numeric::randomState().value, 0xB49EC3u);
    }
}

TEST_F(RandomTest, NegativeArgumentReseedsFromItsBitsThenAdvances) {
    const Single r = Numeric::random(minusOne);  // 800000 + BF = 8000BF, then one step
    EXPECT_EQ(Numeric::randomState().value, 0x395886u);
    EXPECT_EQ(r.bits, 0x3E656218u);  // .224007
    Numeric::random(ten);
    EXPECT_EQ(Numeric::random(minusOne), r);

    // -0 reseeds to 80; the advance follows.
    Numeric::random(minusZero);
    EXPECT_EQ(Numeric::randomState().value, 0x659D43u);
}

TEST_F(RandomTest, ReseedDropsTheCarryOutOfBit23) {
    // FFFFFFFF: low 24 bits FFFFFF plus top byte FF wraps to FE.
    Numeric::random(Single{0xFFFFFFFFu});
    EXPECT_EQ(Numeric::randomState().value, 0x0D13C9u);  // FE, then one step
}

TEST_F(RandomTest, ScalingStaysBelowOne) {
    Numeric::randomState().value = 0;
    EXPECT_EQ(Numeric::random(zero).bits, 0u);
    Numeric::randomState().value = 0xFFFFFFu;
    EXPECT_EQ(Numeric::random(zero).bits, 0x3F7FFFFFu);  // 1 - 2^-24
}

// The upper 16 bits decide: a positive pattern whose upper half is zero counts as zero.
TEST_F(RandomTest, SmallPositivePatternCountsAsZero) {
    const Single before = Numeric::random(zero);
    EXPECT_EQ(Numeric::random(Single{0x0000FFFFu}), before);
    EXPECT_EQ(Numeric::randomState().value, initialState);
    Numeric::random(Single{0x00010000u});
    EXPECT_EQ(Numeric::randomState().value, 0xB49EC3u);
}

}  // namespace
