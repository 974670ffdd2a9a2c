// What the tests may do to the program's variables beyond entering the starting state. The program
// never includes this header.
#pragma once

namespace ProgramState {

// Puts every variable back to 0.0, the array descriptor to all zero and the heap to its empty
// start-up state (the generator state is the numeric service's and is left alone).
void resetForTest();

}  // namespace ProgramState
