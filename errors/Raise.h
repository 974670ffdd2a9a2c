// The one failure path of the program: every service that fails calls Runtime::raiseError. This
// header, the error codes and the exit statuses make up the bottom library that every other one
// may call and that calls none of them; the start-up registers the report and the termination
// sequence behind raiseError (runtime/ProgramEnd.h) with it.
#pragma once

#include "errors/ErrorCode.h"

namespace Runtime {

// Reports the error, runs the termination sequence and ends the process. Never returns.
[[noreturn]] void raiseError(ErrorCode code);

// What raiseError hands a failure to. A handler never returns; until one is registered (and should
// one come back) a failure ends the process at once with the error exit status.
using ErrorHandler = void (*)(ErrorCode code);
// Registers the handler and gives back the one it replaces.
ErrorHandler setErrorHandler(ErrorHandler handler);

}  // namespace Runtime
