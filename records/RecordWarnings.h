// What a record of repeated runs warns about: the reasons its times may not be trusted, each with a
// stable code and a sentence that says what to do. Worked out once the series is over, kept in the
// record and written on standard error before it.
#pragma once

#include <string>
#include <vector>

#include "records/RunRecord.h"
#include "statistics/RankStatistics.h"

namespace RecordWarnings {

// A busy machine, from what the scheduler says of the runs' own processors: a median share of the
// run's time on a processor below busyShare, waiting on a run queue above waitShare, or stolen by
// the hypervisor above stealShare. The machine's load average stays in the record as context; it
// counts every processor's queue, so alone it never makes the warning.
inline constexpr double busyShare = 0.95;
inline constexpr double waitShare = 0.05;
inline constexpr double stealShare = 0.05;
// A clock that moved: the chain's time spread between its 10th and 90th percentile by more than
// this share of its median during the series.
inline constexpr double movedShare = 0.05;
// Outliers worth a warning: a run far out (modified z-score) and this share or more from the
// median. A run 1 % off among runs that agree to 0.2 % is far out by the score and harmless.
inline constexpr double outlierShare = 0.05;
// Runs that spread (slowest / fastest - 1) by more than this share say why, even where the record
// shows none of the causes above.
inline constexpr double spreadShare = 0.10;
// The fewest runs whose order statistics give an interval of the median at the comparison's
// confidence.
inline constexpr std::size_t comparisonRuns = RankStatistics::fewestForMedianInterval();

std::vector<RunRecord::Warning> of(const RunRecord::Record& record);

// The line on standard error: "velkra: warning (busy-machine): ...".
std::string line(const RunRecord::Warning& warning);

}  // namespace RecordWarnings
