// Repeated runs (--runs): the same timed phase N times, each from the program's starting state and
// timed by the program's clock and the monotonic clock, the work proven the same by the kernel
// state digest after every run, then the record of the runs on standard output or in a file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "bench/CommandLine.h"
#include "platform/MonotonicClock.h"
#include "platform/RunProbe.h"
#include "records/RunRecord.h"

namespace RepeatedRuns {

struct Outcome {
    std::vector<RunRecord::Run> runs;  // every run made, warm-up runs first
    // The first run whose digest differs from the first run's; the runs stop there.
    std::optional<std::size_t> differentRun;
};

// Called before each run with its index (0-based) and the runs made so far.
using BeforeRun = std::function<void(std::size_t run, const std::vector<RunRecord::Run>& done)>;

// Makes `total` runs of the driver's timed phase on the program's screen as it stands. Around each
// one the probe times the addition chain (outermost), reads the process's usage and its processor;
// the clock's two readings sit innermost.
Outcome measure(std::uint32_t total, Platform::MonotonicClock& clock, Platform::RunProbe& probe,
                const BeforeRun& beforeRun);

// The program with --runs, from the composition root, before any start-up step: prepares the
// record's destination, installs the unattended devices with the monotonic clock, and starts the
// program with the series of runs as its main flow. Ends the program: 0 after the record is
// written, 3 when the runs did not all do the same work (nothing is written then), 255 when the
// record could not be written where it was to go (it is then on standard output or standard
// error), and by the signal after SIGINT, SIGTERM or SIGHUP (with the record of the runs made, once
// there is one, whatever ending signals follow while it is written; only a write stuck for
// Platform::Signals::stuckEndingMilliseconds gives way to a further one, which leaves the old file
// and no temporary). Every handler is in place before the temporary is made. Returns only when the
// destination is refused before the runs, with 2, after saying why on standard error.
int start(const CommandLine::RunOptions& options);

}  // namespace RepeatedRuns
