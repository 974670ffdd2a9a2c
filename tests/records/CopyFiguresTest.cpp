// The copies' figures from rounds whose truth is known by construction: round times that are the
// one copy's times stretched by a known factor give that factor back as the scaling, exactly;
// copies that differ name the slowest; the warnings fire on their evidence alone.
#include <gtest/gtest.h>

#include <cmath>

#include "records/CopyFigures.h"

// A named namespace: a unity build compiles the binary's sources as one, and file-local names
// must differ.
namespace CopyFiguresTests {

// Ten one-copy runs of 0.25 s and a little more, all different.
std::vector<double> oneCopy() {
    std::vector<double> seconds;
    for (int i = 0; i < 10; ++i) {
        seconds.push_back(0.25 + 0.001 * i * i);
    }
    return seconds;
}

RunRecord::Run run(double seconds, double share = 1.0, double chain = 0.3) {
    RunRecord::Run r;
    r.monotonicNanoseconds = static_cast<std::uint64_t>(std::llround(seconds * 1e9));
    r.userCpuSeconds = seconds * share;
    r.chainNanosecondsPerAdditionBefore = chain;
    r.chainNanosecondsPerAdditionAfter = chain;
    return r;
}

// Rounds of `copies` copies whose slowest copy takes `stretch` times the one copy's time of the
// same index; the other copies take 0.9 of that round.
std::vector<std::vector<RunRecord::Run>> stretched(std::size_t copies, double stretch) {
    std::vector<std::vector<RunRecord::Run>> rounds;
    for (const double s : oneCopy()) {
        std::vector<RunRecord::Run> round(copies, run(0.9 * s * stretch));
        round[copies / 2] = run(s * stretch);
        rounds.push_back(round);
    }
    return rounds;
}

const std::vector<unsigned> fourProcessors{0, 2, 4, 6};

TEST(CopyFigures, ScalingIsTheCopiesOverTheStretchOfTheRounds) {
    const CopyFigures::Figures f = CopyFigures::of(oneCopy(), stretched(4, 1.25), fourProcessors);
    // Every round is the one copy's time of its index times 1.25: the log-times are shifted by
    // exactly log 1.25, so the ratio is 0.8 and the scaling 4 x 0.8 (up to the nanosecond rounding).
    EXPECT_NEAR(f.scaling, 3.2, 1e-6);
    EXPECT_NEAR(f.share, 0.8, 1e-6);
    EXPECT_LE(f.scalingInterval.lower, f.scaling);
    EXPECT_GE(f.scalingInterval.upper, f.scaling);
    EXPECT_TRUE(f.scalingInterval.reachesConfidence);
    // The median round of ten: the mean of the fifth and sixth, 1.25 (0.25 + 0.001 (16 + 25) / 2).
    EXPECT_NEAR(f.roundMedianSeconds, 1.25 * (0.25 + 0.0205), 1e-9);
    EXPECT_NEAR(f.throughput, 4 / f.roundMedianSeconds, 1e-9);
    EXPECT_LE(f.throughputLower, f.throughput);
    EXPECT_GE(f.throughputUpper, f.throughput);
    EXPECT_NEAR(f.throughputLower, 4 / f.roundInterval.upper, 1e-9);
    EXPECT_EQ(CopyFigures::scalingText(f).substr(0, 29), "4 copies: 3.2x one copy (95 %");
    EXPECT_NE(CopyFigures::scalingText(f).find(", 80 % of perfect scaling ("), std::string::npos)
        << CopyFigures::scalingText(f);
}

TEST(CopyFigures, SpreadNamesTheSlowestCopyAndItsProcessor) {
    const CopyFigures::Figures f = CopyFigures::of(oneCopy(), stretched(4, 1.0), fourProcessors);
    EXPECT_EQ(f.slowest.copy, 2u);
    EXPECT_EQ(f.slowest.processor, 4u);
    EXPECT_EQ(f.fastest.copy, 0u);
    EXPECT_NEAR(f.slowestBehind, 1 / 0.9 - 1, 1e-6);
    const std::vector<RunRecord::Warning> w =
        CopyFigures::warnings(f, stretched(4, 1.0), fourProcessors);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].code, "slow-copy");
    EXPECT_NE(w[0].message.find("copy 3 on processor 4 took 11.1 % longer"), std::string::npos)
        << w[0].message;
}

TEST(CopyFigures, WarnOnlyOnTheirEvidence) {
    std::vector<std::vector<RunRecord::Run>> even;
    for (const double s : oneCopy()) {
        even.push_back(std::vector<RunRecord::Run>(4, run(s)));
    }
    const CopyFigures::Figures f = CopyFigures::of(oneCopy(), even, fourProcessors);
    EXPECT_TRUE(CopyFigures::warnings(f, even, fourProcessors).empty());

    // Copy 2 shares its processor; every chain reading of the last round is 20 % slower.
    std::vector<std::vector<RunRecord::Run>> disturbed = even;
    for (auto& round : disturbed) {
        round[1] = run(static_cast<double>(round[1].monotonicNanoseconds) / 1e9, 0.6);
    }
    for (RunRecord::Run& r : disturbed.back()) {
        r.chainNanosecondsPerAdditionAfter = 0.36;
    }
    const std::vector<RunRecord::Warning> w = CopyFigures::warnings(
        CopyFigures::of(oneCopy(), disturbed, fourProcessors), disturbed, fourProcessors);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].code, "copy-processor-shared");
    EXPECT_NE(w[0].message.find("copy 2 on processor 2 ran for 60 %"), std::string::npos)
        << w[0].message;
    EXPECT_EQ(w[1].code, "clock-moved-in-rounds");
}

TEST(CopyFigures, OneCopyHasNoSpreadToWarnOf) {
    std::vector<std::vector<RunRecord::Run>> rounds;
    for (const double s : oneCopy()) {
        rounds.push_back({run(s)});
    }
    const CopyFigures::Figures f = CopyFigures::of(oneCopy(), rounds, std::vector<unsigned>{3});
    EXPECT_NEAR(f.scaling, 1.0, 1e-6);
    EXPECT_TRUE(CopyFigures::warnings(f, rounds, std::vector<unsigned>{3}).empty());
}

}  // namespace CopyFiguresTests
