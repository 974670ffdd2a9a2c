// What the tests may do to the run-time error state beyond the program's own operations. The
// program never includes this header.
#pragma once

namespace Runtime {

// Back to the state at program start (no error, exit code 0, not terminating).
void resetErrorStateForTest();

}  // namespace Runtime
