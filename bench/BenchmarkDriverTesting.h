// What the tests and the test programs may do to the main flow beyond running it. The program never
// includes this header; bench/BenchmarkDriverTesting.cpp is built only with the tests.
#pragma once

#include "bench/BenchmarkDriver.h"

namespace BenchmarkDriver {

// Called at the start of every pass with the pass number (1..1000).
using PassHook = void (*)(int pass);

// The timed phase, the same passes as timedPhase(), with `hook` called as each pass begins, and then
// the pass watch when one is given.
void timedPhase(PassHook hook, const PassWatch& watch = {});

// The whole main flow, as run() makes it, with its timed phase watched by `hook`.
[[noreturn]] void run(PassHook hook);

}  // namespace BenchmarkDriver
