// The error report, the key prompt and the termination sequence, driven through the real start-up
// with fake devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "console/ConsoleState.h"
#include "console/ConsoleTesting.h"
#include "errors/RaiseTesting.h"
#include "runtime/ProgramEndFixture.h"

namespace {

using namespace TestSupport;
using TestSupport::EventLog;

struct ReportCase {
    ErrorCode code;
    const char* pattern;  // the whole of standard output
    int exitStatus;
};

// Redirected output shows the report bytes exactly; the location is any 4 + 4 upper-case hex digits.
const ReportCase reportCases[] = {
    {7, "\r\nOut of memory in module VELKRA   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n", 255},
    {6, "\r\nOverflow in module VELKRA   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n", 255},
    {1, "\r\nUnprintable error in module VELKRA   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n", 255},
    {254, "\r\nUnprintable error in module VELKRA   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n", 255},
    {0x9007, "\r\nOut of stack space in module VELKRA   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n",
     255},
    // Class 94h: its text ends in " in " itself, so none is added.
    {0x9400, "\r\nNo line number in module VELKRA   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n", 255},
    // STOP is reported but leaves the exit code alone.
    {0x9006, "\r\nSTOP in module VELKRA   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n", 0},
    // Class 98h: no location.
    {0x9804, "\r\nFar heap corrupt\r\n", 255},
};

TEST_F(RunEnd, RedirectedReportBytesAndExitStatus) {
    process.outputIsConsole = false;
    for (const auto& c : reportCases) {
        SCOPED_TRACE(std::to_string(c.code));
        log.clear();
        process.output.clear();
        resetRunState();
        script.code = c.code;
        EXPECT_EQ(run(), c.exitStatus);
        EXPECT_TRUE(std::regex_match(process.output, std::regex(c.pattern))) << process.output;
        EXPECT_EQ(Runtime::currentError(), c.code);
        // Redirected output never prompts.
        EXPECT_FALSE(logged("readKey"));
        EXPECT_TRUE(process.errors.empty());
    }
}

TEST_F(RunEnd, LocationNamesTheCallSiteInProgress) {
    process.outputIsConsole = false;
    const auto reportAt = [&](std::uint16_t site) {
        process.output.clear();
        resetRunState();
        script.callSite = site;
        run();
        return process.output;
    };
    const std::string first = reportAt(0x0120);
    EXPECT_EQ(reportAt(0x0120), first) << "the same call site reports the same location";
    EXPECT_NE(reportAt(0x0130), first);
    EXPECT_NE(first.find(":0120\r\n"), std::string::npos) << first;
}

TEST_F(RunEnd, ConsoleReportThenPromptThenKeyBeforeScreenUse) {
    EXPECT_EQ(run(), 255);
    EXPECT_TRUE(std::regex_match(
        video.teletypeBytes,
        std::regex("\r\nOut of memory in module VELKRA   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n"
                   "\r\nHit any key to return to system\r\n")))
        << video.teletypeBytes;
    EXPECT_TRUE(process.output.empty());
    // The prompt, a pause of four ticks, pending keys dropped, one key read, pending keys dropped
    // again, then the end.
    const EventLog tail(log.end() - 10, log.end());
    EXPECT_EQ(tail, (EventLog{"teletype", "tick", "tick", "tick", "tick", "discard", "readKey",
                              "discard", "teletype", "exit 255"}));
    // The screen was never used: nothing brings a mode back.
    EXPECT_EQ(video.modesSet(), 0);
}

TEST_F(RunEnd, ConsoleReportAfterScreenUseRestoresStartModeAfterTheKey) {
    script.useScreen = true;
    EXPECT_EQ(run(), 255);
    EXPECT_TRUE(logged("mode 16")) << "the flow's mode 9 did not reach the display";
    ASSERT_TRUE(logged("mode 3"));
    EXPECT_LT(position("readKey"), position("mode 3"));
    EXPECT_LT(position("mode 3"), position("exit 255"));
    EXPECT_NE(video.teletypeBytes.find("Hit any key to return to system"), std::string::npos);
}

TEST_F(RunEnd, NoPromptWhenInputIsRedirected) {
    process.inputIsConsole = false;
    EXPECT_EQ(run(), 255);
    EXPECT_NE(video.teletypeBytes.find("Out of memory"), std::string::npos);
    EXPECT_EQ(video.teletypeBytes.find("Hit any key"), std::string::npos);
    EXPECT_FALSE(logged("readKey"));
}

TEST_F(RunEnd, SetupClassErrorSkipsPromptAndEndHook) {
    for (const bool useScreen : {false, true}) {
        SCOPED_TRACE(useScreen ? "after screen use" : "before screen use");
        log.clear();
        video.teletypeBytes.clear();
        process.errors.clear();
        resetRunState();
        script.useScreen = useScreen;
        script.code = ErrorCodes::farHeapCorrupt;
        EXPECT_EQ(run(), 255);
        EXPECT_EQ(video.teletypeBytes, "\r\nFar heap corrupt\r\n");
        EXPECT_FALSE(logged("readKey"));
        EXPECT_FALSE(logged("mode 3"));
        // The program's screen, left in place, goes away with the terminal at the exit: the
        // report is repeated where it stays visible.
        EXPECT_EQ(process.errors, useScreen ? "\r\nFar heap corrupt\r\n" : "");
        if (useScreen) {
            // Each CR LF of the report moved the console's own cursor along with the display's.
            EXPECT_EQ(Console::state().cursorRow, 3);
            EXPECT_EQ(Console::state().cursorColumn, 1);
            EXPECT_EQ(video.cursor().row, 2);
            EXPECT_EQ(video.cursor().column, 0);
        }
    }
}

// Without a prompt, a report drawn on the program's screen is written again once that screen is
// gone; one on the normal screen (the display could not show the program's mode) stays where it
// is and is written once.
TEST_F(RunEnd, AReportIsRepeatedOnlyWhenTheProgramsScreenTakesItAway) {
    process.inputIsConsole = false;
    script.useScreen = true;
    script.code = ErrorCodes::overflow;
    for (const bool colourDisplay : {true, false}) {
        SCOPED_TRACE(colourDisplay ? "program's screen" : "normal screen");
        log.clear();
        process.errors.clear();
        resetRunState();
        TestSupport::RecordingVideo display(log, colourDisplay);
        Platform::Devices devices = Platform::devices();
        devices.video = &display;
        Platform::install(devices);
        EXPECT_EQ(run(), 255);
        const std::string report = colourDisplay ? "Overflow" : "Illegal function call";
        EXPECT_NE(display.teletypeBytes.find(report), std::string::npos) << display.teletypeBytes;
        EXPECT_EQ(process.errors, colourDisplay ? display.teletypeBytes : "");
    }
}

// With no terminal to read a key from (no controlling terminal: setsid, a service) the prompt
// would ask for what cannot come: standard error says so instead, after the report repeated there
// (the program's screen that showed it is gone), and the program ends at once with the error's
// status.
TEST_F(RunEnd, WithoutAKeyboardThereIsNoPromptAndStandardErrorSaysWhy) {
    const std::string note =
        "velkra: no terminal to read a key from; the program ends without waiting for one\n";
    keyboard.isPresent = false;
    for (const bool useScreen : {false, true}) {
        SCOPED_TRACE(useScreen ? "after screen use" : "before screen use");
        log.clear();
        video.teletypeBytes.clear();
        process.errors.clear();
        resetRunState();
        script.useScreen = useScreen;
        EXPECT_EQ(run(), 255);
        EXPECT_NE(video.teletypeBytes.find("Out of memory"), std::string::npos);
        EXPECT_EQ(video.teletypeBytes.find("Hit any key"), std::string::npos)
            << video.teletypeBytes;
        EXPECT_FALSE(logged("readKey"));
        EXPECT_FALSE(logged("tick")) << "no pause for a key";
        const std::string repeated =
            useScreen ? video.teletypeBytes.substr(0, video.teletypeBytes.find("\r\n", 2) + 2) : "";
        EXPECT_EQ(process.errors, repeated + note);
        EXPECT_EQ(log.back(), "exit 255");
    }
}

TEST_F(RunEnd, FailedOutputReportsDeviceErrorOnStandardError) {
    process.outputIsConsole = false;
    process.failEveryWrite();
    script.code = ErrorCodes::deviceIoError;
    EXPECT_EQ(run(), 255);
    EXPECT_TRUE(std::regex_match(
        process.errors,
        std::regex(
            "\r\nDevice I/O error in module VELKRA   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
        << process.errors;
}

TEST_F(RunEnd, NormalEndShowsNothingAndExitsZero) {
    script.endNormally = true;
    script.useScreen = true;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(Runtime::currentError(), 0);
    EXPECT_TRUE(video.teletypeBytes.empty());
    EXPECT_FALSE(logged("readKey"));
    EXPECT_TRUE(logged("mode 3")) << "the start mode comes back at the end";
}

TEST_F(RunEnd, NormalEndWithUnwrittenOutputFails) {
    script.endNormally = true;
    process.outputIsConsole = false;
    process.failEveryWrite();
    EXPECT_EQ(run(), 255);
    EXPECT_NE(process.errors.find("Device I/O error"), std::string::npos) << process.errors;
}

TEST_F(RunEnd, ErrorDuringTerminationEndsOnceWithoutLooping) {
    keyboard.onReadKey = [] { Runtime::raiseError(ErrorCodes::illegalFunctionCall); };
    EXPECT_EQ(run(), 255);
    EXPECT_EQ(process.exits, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "readKey"), 1);
    EXPECT_NE(process.errors.find("Illegal function call"), std::string::npos);
    EXPECT_EQ(Runtime::currentError(), ErrorCodes::outOfMemory);
}

TEST_F(RunEnd, TrapTurnsARaiseIntoAnException) {
    const Runtime::ErrorTrap trap;
    try {
        Runtime::raiseError(ErrorCodes::overflow);
        FAIL() << "raiseError returned";
    } catch (const Runtime::RaisedError& raised) {
        EXPECT_EQ(raised.code, ErrorCodes::overflow);
    }
    EXPECT_EQ(process.exits, 0);
}

// Before the start-up has registered the report and termination, a failure still never returns
// into the failed operation and never ends the process as a success.
TEST(ErrorSink, WithoutAHandlerAFailureEndsTheProcessWithTheErrorStatus) {
    EXPECT_EXIT(
        {
            Runtime::setErrorHandler(nullptr);
            Runtime::raiseError(ErrorCodes::overflow);
        },
        ::testing::ExitedWithCode(255), "");
}

}  // namespace
