// The program start-up, before the main flow runs, and the run-time state it sets.
#pragma once

#include <cstdint>

#include "runtime/FarHeap.h"

namespace Runtime {

// The steps of the start-up that reach outside the run-time. The program uses the standard ones; a
// test or a test program swaps single steps to drive a failure.
struct StartupSteps {
    // The operating system's version as the start-up checks it. Linux always passes.
    std::uint8_t systemMajor = 5;
    std::uint8_t systemMinor = 0;
    void (*installBreakHandling)();
    void (*consoleStartHook)();
    FarHeap::SetupResult (*initialiseHeap)();
    void (*installKeyboardHook)();
};

StartupSteps standardStartupSteps();

// Runs the start-up in order (version check, break handling, the console's start hook, the heap,
// redirection flags, keyboard hook, generator state), marks the program as running and enters
// `mainFlow`, which never returns. Start-up failures end the process here.
[[noreturn]] void startProgram(void (*mainFlow)());
[[noreturn]] void startProgram(void (*mainFlow)(), const StartupSteps& steps);

bool running();
bool inputRedirected();
bool outputRedirected();
// Whether the start-up has already read the two redirection flags.
bool redirectionDetected();

// Test hook: back to the state before start-up.
void resetStartupForTest();

}  // namespace Runtime
