// What a record of repeated runs warns about: the reasons its times may not be trusted, each with a
// stable code and a sentence that says what to do. Worked out once the series is over, kept in the
// record and written on standard error before it.
#pragma once

#include <string>
#include <vector>

#include "records/RunRecord.h"
#include "statistics/RankStatistics.h"

namespace RecordWarnings {

// A busy machine: a median on-processor share below this, or a 1-minute load average at the
// start at or above the processors available (at the end, above them by one or more, since the
// runs themselves count in it by then).
inline constexpr double busyShare = 0.95;
// A clock that moved: the chain's time moved by more than this share during the series.
inline constexpr double movedShare = 0.10;
// The fewest runs whose order statistics give an interval of the median at the comparison's
// confidence.
inline constexpr std::size_t comparisonRuns = RankStatistics::fewestForMedianInterval();

std::vector<RunRecord::Warning> of(const RunRecord::Record& record);

// The line on standard error: "velkra: warning (busy-machine): ...".
std::string line(const RunRecord::Warning& warning);

}  // namespace RecordWarnings
