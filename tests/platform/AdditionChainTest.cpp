// The addition chain does every addition (its sum is exact here, so a chain cut short or folded
// away shows), and its time is the fastest piece's.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/AdditionChain.h"

namespace {

class PieceClock final : public Platform::MonotonicClock {
public:
    explicit PieceClock(std::vector<std::uint64_t> readings) : readings_(std::move(readings)) {}
    std::uint64_t nanoseconds() override { return readings_.at(next_++); }
    std::uint64_t resolutionNanoseconds() override { return 1; }

private:
    std::vector<std::uint64_t> readings_;
    std::size_t next_ = 0;
};

TEST(AdditionChain, AddsTheStepOnceAnAddition) {
    for (const std::uint64_t n : {0ull, 1ull, 1000ull, 1'250'000ull}) {
        EXPECT_EQ(Platform::AdditionChain::run(n),
                  1.0 + static_cast<double>(n) * std::ldexp(1.0, -30))
            << n;
    }
}

TEST(AdditionChain, TakesTheFastestPiece) {
    // Four pieces: 2.5 ms, 1 ms, an interrupted 9 ms, 1.25 ms.
    PieceClock clock(
        {0, 2'500'000, 3'000'000, 4'000'000, 5'000'000, 14'000'000, 15'000'000, 16'250'000});
    const auto perAddition = Platform::AdditionChain::nanosecondsPerAddition(clock);
    ASSERT_TRUE(perAddition.has_value());
    EXPECT_DOUBLE_EQ(*perAddition,
                     1'000'000.0 / static_cast<double>(Platform::AdditionChain::additionsPerPiece));

    PieceClock stopped(std::vector<std::uint64_t>(8, 42));
    EXPECT_EQ(Platform::AdditionChain::nanosecondsPerAddition(stopped), std::nullopt);
}

}  // namespace
