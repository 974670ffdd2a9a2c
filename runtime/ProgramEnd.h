// The ends of the program: the error report with its key prompt, and the termination sequence that
// the normal end, the error end and a failed start-up all go through.
#pragma once

#include <cstdint>

#include "errors/ErrorCode.h"

namespace Runtime {

// The normal end: the termination sequence with exit code 0. Never returns.
[[noreturn]] void endProgram();

// The handler behind Runtime::raiseError: reports the error, runs the termination sequence and ends
// the process. The start-up registers it with the error sink.
[[noreturn]] void reportAndEnd(ErrorCode code);

// What the report and the termination sequence need of the screen's owner, registered at start-up
// (the run-time knows no console). Until then, and for any hook left empty, the report draws in
// colour 7, no line end is noted and there is no screen to give back.
struct ScreenHooks {
    void (*endHook)() = nullptr;  // brings back the screen found at start
    void (*noteLineEnd)() = nullptr;  // a CR LF written past the console's own output
    std::uint8_t (*drawColour)() = nullptr;  // the colour the report's characters are drawn in
    bool (*screenUsed)() = nullptr;  // whether the program's screen was ever set up
};
// Registered at start-up before anything touches the display; the display's mode is noted then, so
// that a report can tell the program's own screen (which the end takes away) from the normal one.
void setScreenHooks(const ScreenHooks& hooks);

// The run-time error state: the code being handled (0 when none).
ErrorCode currentError();

// The error location as the report shows it, "SSSS:OOOO": the main module's code segment and the
// call site of the main flow in progress.
inline constexpr std::uint16_t mainModuleSegment = 0x1000;

namespace detail {
// The call of the main flow now in progress, for the error location; written only by markCallSite
// (inline, so that marking costs the driver's loops one store), read only by the report.
inline std::uint16_t callSite = 0;
}  // namespace detail

// The driver marks each of its service calls with its own number before making it.
inline void markCallSite(std::uint16_t site) { detail::callSite = site; }

}  // namespace Runtime
