// The one failure path and the one ending path of the program.
#pragma once

#include <cstdint>

#include "runtime/ErrorCode.h"

namespace Runtime {

// Reports the error, runs the termination sequence and ends the process. Never returns.
[[noreturn]] void raiseError(ErrorCode code);

// The normal end: the termination sequence with exit code 0. Never returns.
[[noreturn]] void endProgram();

// The run-time error state: the code being handled (0 when none) and the exit code the process will
// end with.
ErrorCode currentError();
std::uint8_t exitCode();

// The error location as the report shows it, "SSSS:OOOO": the main module's code segment and the
// call site of the main flow in progress.
inline constexpr std::uint16_t mainModuleSegment = 0x1000;

// Test hook: back to the state at program start (no error, exit code 0, not terminating).
void resetErrorStateForTest();

}  // namespace Runtime

namespace Runtime {

// The call of the main flow now in progress, for the error location: the driver marks each of its
// service calls with its own number before making it.
inline std::uint16_t currentCallSite = 0;
inline void markCallSite(std::uint16_t site) { currentCallSite = site; }

}  // namespace Runtime
