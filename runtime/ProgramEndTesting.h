// What the tests may see and do of the run-time error state beyond the program's own operations.
// The program never includes this header.
#pragma once

#include "errors/ErrorCode.h"

namespace Runtime {

// The code being handled (0 when none).
ErrorCode currentError();

// Back to the state at program start (no error, exit code 0, not terminating).
void resetErrorStateForTest();

}  // namespace Runtime
