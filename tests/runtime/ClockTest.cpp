// The time of day as seconds since midnight: every step exact but the final division by 100.
#include <gtest/gtest.h>

#include <cstdint>

#include "numeric/testing/NamedCase.h"
#include "platform/Platform.h"
#include "runtime/Clock.h"
#include "support/ScriptedClock.h"

namespace {

// The time of day read (the case's name) and the Single it gives.
struct ClockCase : TestSupport::NamedCase {
    // Compared bit for bit, with no tolerance, so an error of one unit in the last place fails.
    std::uint32_t bits;
};

class ClockConversion : public ::testing::TestWithParam<ClockCase> {};

// For 10:00:00.45 the count is 3600045 hundredths, which a Single holds exactly. Dividing by 100
// gives 36000.45, where Singles are 1/256 apart; 0.45 x 256 is 115.2, so the result is 36000 +
// 115/256.
TEST_P(ClockConversion, GivesTheSingleNearestToTheHundredths) {
    TestSupport::ScriptedClock clock({TestSupport::ScriptedClock::parse(GetParam().name)});
    // Starts from the installed devices, so only the clock is replaced.
    Platform::Devices devices = Platform::devices();
    devices.clock = &clock;
    const Platform::Devices previous = Platform::install(devices);
    const Single seconds = Clock::secondsSinceMidnight();
    // The scripted clock is a local object, so the earlier devices must be back before the test
    // returns.
    Platform::install(previous);
    EXPECT_EQ(seconds.bits, GetParam().bits)
        << GetParam().name << std::hex << " got " << seconds.bits;
}

// The names hold colons and dots, which test names may not, so the cases are numbered by default.
INSTANTIATE_TEST_SUITE_P(TimesOfDay, ClockConversion,
                         ::testing::Values(ClockCase{"00:00:00.00", 0x00000000},  // 0
                                           ClockCase{"00:00:00.01", 0x3C23D70A},  // 0.0099999998
                                           ClockCase{"00:01:00.00", 0x42700000},  // 60
                                           ClockCase{"10:00:00.45", 0x470CA073},  // 36000.44921875
                                           ClockCase{"10:00:30.10", 0x470CBE1A},  // 36030.1015625
                                           ClockCase{"12:34:44.44", 0x4730E471},  // 45284.44140625
                                           ClockCase{"12:34:56.78", 0x4730F0C8},  // 45296.78125
                                           ClockCase{"23:59:59.99",
                                                     0x47A8BFFF}));  // 86399.9921875, the largest

}  // namespace
