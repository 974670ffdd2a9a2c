// The rounds of copies (--copies): K copies of the workload, each a process on a processor of its
// own, start every round together; a round's time is its slowest copy's. Every copy's run is
// measured as the one copy's are, and proven to have done the same work by its kernel state digest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/Copies.h"
#include "records/CopyFigures.h"
#include "records/RunRecord.h"

namespace CopyRounds {

// One run, measured in the calling process (a copy's) as a run of the one copy is.
using MeasureRun = std::function<RunRecord::Run()>;

// Called in the parent before each round with its index (0-based) and the rounds made so far.
using BeforeRound =
    std::function<void(std::size_t round, const std::vector<std::vector<RunRecord::Run>>& done)>;

struct Outcome {
    enum class Ending {
        complete,  // every round asked for
        stopped,  // the stop was asked for: the complete rounds are kept
        died,  // copy `copy` ended on its own (`status` says how)
        unpinned,  // copy `copy` could not be bound to its processor (`error`), before any round
        failed,  // the copies could not be started or reached (`error`)
        differentWork,  // copy `copy` ended a run with the kernel state digest `digest`
    };
    // Every complete round, warm-up rounds first; in each, a run a copy, in the copies' order.
    std::vector<std::vector<RunRecord::Run>> rounds;
    Ending ending = Ending::complete;
    unsigned copy = 0;
    std::string status;
    int error = 0;
    std::uint64_t digest = 0;
};

// Starts a copy on each processor and makes `total` rounds of `measureRun` in every copy, each
// round released only once every copy has ended the one before. A run whose digest is not
// `expected` ends the rounds (that round is not kept); so does `stop`, asked whenever the parent
// waits, and a copy that dies. Every copy is ended and reaped before it returns.
Outcome measure(std::span<const unsigned> processors, std::uint32_t total, std::uint64_t expected,
                const MeasureRun& measureRun, const BeforeRound& beforeRound,
                const Platform::Copies::StopRequested& stop);

// A run as it crosses the copies' pipe, and back.
Platform::Copies::Measured measuredOf(const RunRecord::Run& run);
RunRecord::Run runOf(const Platform::Copies::Measured& measured);

// The progress line before round `round` (0-based, warm-up rounds first):
// "velkra: round 3 of 10, 15 copies, median round so far 0.2700 s".
std::string progressText(std::size_t round, std::uint32_t warmup, std::uint32_t runs,
                         std::size_t copies, const std::vector<std::vector<RunRecord::Run>>& done);

}  // namespace CopyRounds
