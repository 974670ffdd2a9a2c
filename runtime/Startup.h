// The program start-up, before the main flow runs (the run's state it sets is runtime/RunState.h).
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/FarHeap.h"
#include "runtime/ProgramEnd.h"

namespace Runtime {

// The steps of the start-up that reach outside the run-time, wired by the program (bench/Program.h
// gives the standard ones); a test or a test program swaps single steps to drive a failure.
struct StartupSteps {
    // The operating system's version as the start-up checks it. Linux always passes.
    std::uint8_t systemMajor = 5;
    std::uint8_t systemMinor = 0;
    // Registered before any step runs, so that every end, a failed start-up's included, reaches
    // the screen's owner.
    ReportScreen screen;
    // Puts the host's floating-point unit in the state the arithmetic relies on (round to nearest,
    // no flushing of subnormals); the first step, before anything computes. Nothing puts it back
    // on the way out: see startProgram.
    void (*prepareFloatingPoint)() = nullptr;
    void (*installBreakHandling)() = nullptr;
    void (*consoleStartHook)() = nullptr;
    FarHeap::SetupResult (*initialiseHeap)() = nullptr;
    void (*resetGenerator)() = nullptr;
};

// Runs the start-up in order (the error handler and the report's screen, the floating-point unit,
// version check, break handling, the console's start hook, the heap, redirection flags, generator
// state), marks the program as running and enters `mainFlow`, which never returns. The flow is any
// callable, so a flow with state of its own (a series of runs) brings it along instead of keeping
// it where a bare function could reach it. Start-up failures end the process here.
using MainFlow = std::function<void()>;
[[noreturn]] void startProgram(const MainFlow& mainFlow, const StartupSteps& steps);

}  // namespace Runtime
