// The Linux ticker's 18.2 Hz tick grid: tick n lies n / 18.2 s after the origin, and a wait goes to
// the first tick strictly after now, so late wake-ups never shift the ticks that follow.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/LinuxTicker.h"

namespace {

using Platform::LinuxTicker;

TEST(LinuxTicker, TheGridHasEighteenPointTwoTicksASecond) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0},
        {1, 54'945'054},  // 1 / 18.2 s, cut to whole nanoseconds
        {91, 5'000'000'000},  // 5 s exactly
        {182, 10'000'000'000},
        {183, 10'054'945'054},
        {18'200'000, 1'000'000'000'000'000},  // 11.5 days of ticks without overflow
    };
    for (const auto& [tick, offset] : cases) {
        EXPECT_EQ(LinuxTicker::tickOffsetNanoseconds(tick), offset) << tick;
    }
}

TEST(LinuxTicker, TheNextTickLiesStrictlyAfterNow) {
    const std::int64_t tick5 = LinuxTicker::tickOffsetNanoseconds(5);
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {-1, 0},
        {0, 1},
        {1, 1},
        {tick5 - 1, 5},
        {tick5, 6},
        {tick5 + 1, 6},
        {LinuxTicker::tickOffsetNanoseconds(18'200'000), 18'200'001},
    };
    for (const auto& [elapsed, next] : cases) {
        EXPECT_EQ(LinuxTicker::nextTick(elapsed), next) << elapsed;
    }
}

}  // namespace
