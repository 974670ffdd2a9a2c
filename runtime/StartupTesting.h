// What the tests may do to the start-up's state beyond running it. The program never includes this
// header.
#pragma once

namespace Runtime {

// Back to the state before start-up: not running, the redirection flags not yet read.
void resetStartupForTest();

}  // namespace Runtime
