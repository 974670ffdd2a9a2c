// The one failure path and the one ending path of the program.
#pragma once

#include <cstdint>

#include "runtime/ErrorCode.h"

namespace Runtime {

// Reports the error, runs the termination sequence and ends the process. Never returns.
[[noreturn]] void raiseError(ErrorCode code);

// The normal end: the termination sequence with exit code 0. Never returns.
[[noreturn]] void endProgram();

}  // namespace Runtime

namespace Runtime {

// The call of the main flow now in progress, for the error location: the driver marks each of its
// service calls with its own number before making it.
inline std::uint16_t currentCallSite = 0;
inline void markCallSite(std::uint16_t site) { currentCallSite = site; }

}  // namespace Runtime
