// What the tests may do to the console beyond its public operations: read a snapshot of its state,
// and put it back to what a fresh process holds. The program never includes this header.
#pragma once

#include "console/ConsoleState.h"

namespace Console {

State state();

// Back to the state of a fresh process before the start hook; the devices are not touched.
void resetForTest();

}  // namespace Console
