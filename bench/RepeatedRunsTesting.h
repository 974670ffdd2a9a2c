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

}  // namespace RepeatedRuns
