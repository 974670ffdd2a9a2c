// The one failure path of the program: every service that fails calls Runtime::raiseError. This
// header, the error codes, the exit statuses, the error trap and the operation census make up the
// bottom library that every other one may call and that calls none of them; the report and the
// termination sequence behind raiseError (runtime/ProgramEnd.h) register themselves with it at
// start-up.
#pragma once

#include "errors/ErrorCode.h"

namespace Runtime {

// Reports the error, runs the termination sequence and ends the process. Never returns.
[[noreturn]] void raiseError(ErrorCode code);

// What raiseError hands a failure to. A handler never returns; until one is registered (and should
// one come back) a failure ends the process at once with the error exit status.
using ErrorHandler = void (*)(ErrorCode code);
void setErrorHandler(ErrorHandler handler);

}  // namespace Runtime
