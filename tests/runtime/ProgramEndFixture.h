// A fixture that runs the real start-up and main-flow end with fake devices: the process's exit
// throws, so a test sees the exit status and everything written and done before it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/Console.h"
#include "console/ConsoleState.h"
#include "console/ConsoleTesting.h"
#include "errors/ErrorCode.h"
#include "errors/Raise.h"
#include "numeric/Random.h"
#include "platform/Platform.h"
#include "runtime/ProgramEnd.h"
#include "runtime/ProgramEndTesting.h"
#include "runtime/RunStateTesting.h"
#include "runtime/Startup.h"
#include "support/FakeDevices.h"

namespace TestSupport {

// What the main flow of a test does; a plain function pointer cannot capture, so it reads these.
struct FlowScript {
    std::uint16_t callSite = 0x0010;
    bool useScreen = false;  // select mode 9 before raising
    bool endNormally = false;
    ErrorCode code = ErrorCodes::outOfMemory;
};
// Shared by the fixture and the plain functions below. SetUp puts the defaults back, so a test
// changes them only for itself.
inline FlowScript script;
// Valid only between SetUp and TearDown; the flow and the steps dereference it unchecked.
inline EventLog* activeLog = nullptr;
inline FarHeap::SetupResult heapResult = FarHeap::SetupResult::ok;

inline void scriptedFlow() {
    activeLog->push_back("main flow");
    if (script.useScreen) {
        // A site of its own, so an error raised by the mode change is located at 0020, not at the
        // script's call site.
        Runtime::markCallSite(0x0020);
        Console::setScreenMode(9);
    }
    Runtime::markCallSite(script.callSite);
    if (script.endNormally) {
        Runtime::endProgram();
    }
    Runtime::raiseError(script.code);
}

inline Runtime::StartupSteps testSteps() {
    Runtime::StartupSteps steps;
    steps.screen = {&Console::writeSystemOutput, &Console::endHook};
    steps.prepareFloatingPoint = [] { activeLog->push_back("floating point"); };
    steps.installBreakHandling = [] { activeLog->push_back("break handling"); };
    steps.consoleStartHook = [] {
        activeLog->push_back("console start");
        Console::startHook();
    };
    // Hands back the scripted result without building an arena, so a test can choose how heap
    // set-up turns out.
    steps.initialiseHeap = [] {
        activeLog->push_back("heap");
        return heapResult;
    };
    steps.resetGenerator = [] {
        activeLog->push_back("generator");
        Numeric::resetRandom();
    };
    return steps;
}

class RunEnd : public ::testing::Test {
protected:
    // Declared before the devices: members are built in this order, and each device is given this
    // log.
    EventLog log;
    TestSupport::RecordingVideo video{log};
    TestSupport::FakeProcess process{log};
    TestSupport::ScriptedKeyboard keyboard{log};
    TestSupport::LoggingTicker ticker{log};
    Runtime::StartupSteps steps = testSteps();
    Platform::Devices previous;

    void SetUp() override {
        // Starts from the installed set, so devices without a fake here stay as they were.
        Platform::Devices devices = Platform::devices();
        devices.video = &video;
        devices.process = &process;
        devices.keyboard = &keyboard;
        devices.ticker = &ticker;
        previous = Platform::install(devices);
        activeLog = &log;
        script = FlowScript{};
        heapResult = FarHeap::SetupResult::ok;
        resetRunState();
    }

    void TearDown() override {
        resetRunState();
        Platform::install(previous);
        activeLog = nullptr;
    }

    // Leaves the log, the script and the devices' recorded output alone. A test that calls run()
    // repeatedly calls this before each run and clears the recordings it compares.
    static void resetRunState() {
        Runtime::resetErrorStateForTest();
        Runtime::resetRunStateForTest();
        Runtime::markCallSite(0);
        Console::resetForTest();
    }

    // Runs start-up and main flow to the process's exit; returns the exit status.
    int run() {
        try {
            Runtime::startProgram(&scriptedFlow, steps);
        } catch (const TestSupport::ProcessExit& exit) {
            return exit.status;
        }
        ADD_FAILURE() << "the program did not end through the process's exit";
        // Differs from both statuses the tests expect, 0 and 255, so the caller's comparison fails
        // too.
        return -1;
    }

    bool logged(const std::string& event) const {
        return std::find(log.begin(), log.end(), event) != log.end();
    }
    // Index of the first occurrence, or log.size() if the event is missing. With 12 entries a
    // missing event gives 12, which passes as later than any logged one, so check logged() first
    // when comparing order.
    std::ptrdiff_t position(const std::string& event) const {
        return std::find(log.begin(), log.end(), event) - log.begin();
    }
    // Reads the fixture's own video, even if a test has installed another display.
    std::string screen() const {
        std::string text;
        for (int row = 0; row < Platform::GridVideo::rowCount; ++row) {
            text += video.rowText(row) + "\n";
        }
        return text;
    }
};

}  // namespace TestSupport
