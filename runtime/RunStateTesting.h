// What the tests may do to the run's state beyond the start-up's own writes. The program never
// includes this header.
#pragma once

namespace Runtime {

// Back to the state before start-up: not running, the redirection flags not yet read.
void resetRunStateForTest();

}  // namespace Runtime
