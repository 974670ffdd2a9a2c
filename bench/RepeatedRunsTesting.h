// What the tests and the test programs may do to repeated runs beyond making them: the same runs
// with the driver's timed phase watched by a pass hook. The program never includes this header;
// bench/RepeatedRunsTesting.cpp is built only with the tests.
#pragma once

#include <cstdint>

#include "bench/BenchmarkDriverTesting.h"
#include "bench/CommandLine.h"
#include "bench/RepeatedRuns.h"
#include "platform/MonotonicClock.h"
#include "platform/RunProbe.h"

namespace RepeatedRuns {

// measure(), with `hook` called as each pass of every run begins.
Outcome measure(std::uint32_t total, Platform::MonotonicClock& clock, Platform::RunProbe& probe,
                const BeforeRun& beforeRun, BenchmarkDriver::PassHook hook);

// start(), with `hook` called as each pass of every run begins, before the series looks for a
// signal.
int start(const CommandLine::RunOptions& options, BenchmarkDriver::PassHook hook);

// start(), and in the copy of --copies bound to `processor` alone, one bit of the workload's state
// flipped after every run, as a processor that computed a wrong bit would leave it: the series must
// end with the copy named.
int start(const CommandLine::RunOptions& options, BenchmarkDriver::PassHook hook,
          unsigned flippedOnProcessor);

}  // namespace RepeatedRuns
