// The start-up path: each step in its order, then the running flag and the main flow.
#include "runtime/Startup.h"

#include "errors/ErrorCode.h"
#include "errors/ExitStatus.h"
#include "errors/Raise.h"
#include "platform/Platform.h"
#include "platform/Signals.h"
#include "runtime/ProgramEnd.h"
#include "runtime/RunState.h"

namespace Runtime {

namespace {

void checkSystemVersion(const StartupSteps& steps) {
    if (steps.systemMajor < 2) {
        // Too old to show anything: back to the system at once.
        Platform::process().exit(ExitStatus::success);
    }
    if (steps.systemMajor == 2 && steps.systemMinor < 10) {
        raiseError(ErrorCodes::systemVersionTooOld);
    }
}

}  // namespace

void startProgram(const MainFlow& mainFlow, const StartupSteps& steps) {
    // First of all, so that no write of the start-up itself can end the process: a reader that
    // goes away shows up as a failed write (EPIPE) instead.
    Platform::Signals::ignoreBrokenPipe();

    setErrorHandler(&reportAndEnd);
    setReportScreen(steps.screen);
    // The floating-point control state (x86 MXCSR, Arm FPCR) belongs to this process alone: the
    // shell and the terminal never see it, exec gives the next program a fresh one, and it ends
    // with the process. So no way out (normal end, error end, signal) needs to put it back, unlike
    // the terminal's modes, which outlive the process. Threads started later inherit it.
    steps.prepareFloatingPoint();
    checkSystemVersion(steps);
    steps.installBreakHandling();
    steps.consoleStartHook();

    switch (steps.initialiseHeap()) {
    case FarHeap::SetupResult::ok:
        break;
    case FarHeap::SetupResult::arenaDamagedOrTooSmall:
        raiseError(ErrorCodes::dosMemoryArenaError);
    case FarHeap::SetupResult::otherFailure:
        raiseError(ErrorCodes::farHeapCorrupt);
    }

    const bool inputRedirected = !Platform::process().standardInputIsConsole();
    const bool outputRedirected = !Platform::process().standardOutputIsConsole();
    noteRedirection(inputRedirected, outputRedirected);

    steps.resetGenerator();

    markRunning();
    mainFlow();
    // The main flow ends through endProgram; should it ever come back, end the same way.
    endProgram();
}

}  // namespace Runtime
