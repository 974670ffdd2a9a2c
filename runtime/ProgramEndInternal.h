// The run-time error state, shared by runtime/ProgramEnd.cpp and the tests' view of it
// (runtime/ProgramEndTesting.cpp).
#pragma once

#include <cstdint>

#include "errors/ErrorCode.h"
#include "errors/ExitStatus.h"

namespace Runtime::detail {

struct ErrorState {
    ErrorCode current = 0;
    int exitCode = ExitStatus::success;
    // Set when the termination sequence begins; an error raised after that point (by the end hook,
    // say) must not start it again.
    bool terminating = false;
    bool consoleStepDone = false;
    bool breakRestored = false;
    // A report drawn on the program's screen that no prompt holds there (a set-up class error, or
    // standard input not the terminal) goes away with that screen: the end writes it again on
    // standard error once the screen is given back. Standard error's text waits in the process's
    // one store of late reports while the terminal still shows the program's screen.
    bool repeatReport = false;
    // The display's mode when the start-up began: a report drawn while the display still shows it
    // is on the normal screen, and stays there.
    std::uint8_t displayModeAtStart = 0;
    bool displayModeKnown = false;
};

extern ErrorState errorState;

}  // namespace Runtime::detail
