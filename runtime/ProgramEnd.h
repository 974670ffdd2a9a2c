// The ends of the program: the error report with its key prompt, and the termination sequence that
// the normal end, the error end and a failed start-up all go through.
#pragma once

#include <cstdint>
#include <string_view>

#include "errors/ErrorCode.h"

namespace Runtime {

// The normal end: the termination sequence with exit code 0. Never returns.
[[noreturn]] void endProgram();

// The handler behind Runtime::raiseError: reports the error, runs the termination sequence and ends
// the process. The start-up registers it with the error sink.
[[noreturn]] void reportAndEnd(ErrorCode code);

// The screen's owner as the report and the termination sequence see it, registered at start-up
// (the run-time knows no console). Until then, and for an entry left empty, the report goes to the
// display's teletype in colour 7 and there is no screen to give back.
struct ReportScreen {
    // Writes a run of text at the display's cursor in the owner's drawing colour, as the system's
    // console output does, the owner's own cursor following each CR LF in it.
    void (*write)(std::string_view text) = nullptr;
    // Brings back the screen found at start, if the program's screen was set up.
    void (*giveBack)() = nullptr;
};
// Registered at start-up before anything touches the display; the display's mode is noted then, so
// that a report can tell the program's own screen (which the end takes away) from the normal one.
void setReportScreen(const ReportScreen& screen);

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
