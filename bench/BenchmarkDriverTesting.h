// What the tests and the test programs may do to the main flow beyond running it. The program never
// includes this header.
#pragma once

namespace BenchmarkDriver {

// Called at the start of every pass with the pass number (1..1000). The program sets none.
using PassHook = void (*)(int pass);
void setPassHook(PassHook hook);

}  // namespace BenchmarkDriver
