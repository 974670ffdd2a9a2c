// The start-up: its order, the flags it sets, and the failures that end the program before the
// main flow runs.
#include <gtest/gtest.h>

#include <string>

#include "numeric/RandomTesting.h"
#include "runtime/ProgramEndFixture.h"
#include "runtime/RunState.h"

namespace {

using namespace TestSupport;
using TestSupport::EventLog;

// Drives the start-up in-process on fake devices and checks the event log, the flags and the exit
// status. The first test passes in observingFlow, which copies the run state into these variables,
// so the values can still be checked after the exit has unwound the flow. The second test takes a
// table of failures through the run twice, once with console output and once redirected.
bool seenRunning = false;
bool seenInputRedirected = false;
bool seenOutputRedirected = false;
std::uint32_t seenRandomState = 0;

void observingFlow() {
    activeLog->push_back("main flow");
    seenRunning = Runtime::running();
    seenInputRedirected = Runtime::inputRedirected();
    seenOutputRedirected = Runtime::outputRedirected();
    seenRandomState = Numeric::randomState().value;
    // The fake process throws ProcessExit here, which carries control back to the catch in the
    // test.
    Runtime::endProgram();
}

TEST_F(RunEnd, StartupRunsItsStepsInOrderThenTheMainFlow) {
    process.inputIsConsole = false;
    // Set beforehand, so the final comparison with a default RandomState does not rest on what an
    // earlier test left in the generator.
    Numeric::randomState().value = 0x123456;
    try {
        // The status is checked only when the exit is thrown, but a start-up that simply returned
        // would still fail below, because the log would lack "exit 0".
        Runtime::startProgram(&observingFlow, steps);
    } catch (const TestSupport::ProcessExit& exit) {
        EXPECT_EQ(exit.status, 0);
    }
    EXPECT_EQ(log, (EventLog{"floating point", "break handling", "console start", "heap",
                             "generator", "main flow", "exit 0"}));
    EXPECT_TRUE(seenRunning);
    EXPECT_TRUE(seenInputRedirected);
    EXPECT_FALSE(seenOutputRedirected);
    EXPECT_EQ(seenRandomState, RandomState{}.value);
}

struct StartupFailure {
    const char* name;
    std::uint8_t major;
    std::uint8_t minor;
    FarHeap::SetupResult heap;
    const char* shown;
    int exitStatus;
};

// A start-up failure shows its text alone (an earliest start-up error after its "run-time error "
// line) and fails the process; a system too old for any text just ends.
const StartupFailure startupFailures[] = {
    {"arena", 5, 0, FarHeap::SetupResult::arenaDamagedOrTooSmall, "DOS memory-arena error", 255},
    {"heap", 5, 0, FarHeap::SetupResult::otherFailure, "Far heap corrupt", 255},
    {"version 2.05", 2, 5, FarHeap::SetupResult::ok,
     "\r\nrun-time error R6004\r\n- DOS 2.10 or later required", 255},
    {"version 1.25", 1, 25, FarHeap::SetupResult::ok, "", 0},
    {"version 2.10", 2, 10, FarHeap::SetupResult::ok, "\r\nOut of memory in module", 255},
};

TEST_F(RunEnd, StartupFailuresShowTheirTextAndFail) {
    for (const bool redirected : {false, true}) {
        for (const auto& c : startupFailures) {
            SCOPED_TRACE(std::string(c.name) + (redirected ? " redirected" : " console"));
            // Every case shares one fixture, so whatever the previous case logged, wrote or set
            // must go before the next run.
            log.clear();
            process.output.clear();
            video.teletypeBytes.clear();
            resetRunState();
            process.outputIsConsole = !redirected;
            steps.systemMajor = c.major;
            steps.systemMinor = c.minor;
            heapResult = c.heap;
            EXPECT_EQ(run(), c.exitStatus);
            const std::string& shown = redirected ? process.output : video.teletypeBytes;
            // Only the beginning is compared, as version 2.10 may print more after it. For version
            // 1.25 the expected text is empty and matches anything; the size check below is what
            // demands silence.
            EXPECT_EQ(shown.substr(0, std::string(c.shown).size()), c.shown);
            const bool reachedMain = std::string(c.name) == "version 2.10";
            EXPECT_EQ(logged("main flow"), reachedMain);
            if (!reachedMain) {
                EXPECT_EQ(shown.size(), std::string(c.shown).size()) << shown;
                EXPECT_FALSE(logged("readKey"));
            }
        }
    }
}

}  // namespace
