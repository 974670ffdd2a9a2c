// Repeated runs (--runs): the same timed phase N times, each from the program's starting state and
// timed by the program's clock and the monotonic clock, the work proven the same by the kernel
// state digest after every run, then the record of the runs on standard output or in a file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "bench/CommandLine.h"
#include "bench/RunRecord.h"
#include "platform/MonotonicClock.h"

namespace RepeatedRuns {

struct Outcome {
    std::vector<RunRecord::Run> runs;  // every run made, warm-up runs first
    // The first run whose digest differs from the first run's; the runs stop there.
    std::optional<std::size_t> differentRun;
};

// Called before each run with its index (0-based) and the runs made so far.
using BeforeRun = std::function<void(std::size_t run, const std::vector<RunRecord::Run>& done)>;

// Makes `total` runs of the timed phase on the program's screen as it stands.
Outcome measure(std::uint32_t total, Platform::MonotonicClock& clock, const BeforeRun& beforeRun);

// What run() does: the options, the clock (which must outlive the program), and whether a progress
// line is shown on standard error. A results file is prepared (Platform::ResultFile) beforehand.
void configure(const CommandLine::RunOptions& options, Platform::MonotonicClock& clock,
               bool showProgress);

// The main flow of repeated runs. Ends the program: 0 after the record is written, 3 when the runs
// did not all do the same work (nothing is written then), 255 when the record cannot be written.
[[noreturn]] void run();

}  // namespace RepeatedRuns
