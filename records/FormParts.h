// What the forms of the run record share: the summaries they print, taken over the monotonic times
// (the precise ones) and over the Results for comparison, the outliers being those of the
// monotonic times; and the line of a series a signal cut short.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/RunRecord.h"
#include "statistics/RunStatistics.h"

namespace RecordForms {

double monotonicSeconds(const RunRecord::Run& run);

struct Summaries {
    RunStatistics::Summary monotonic;
    RunStatistics::Summary result;
    std::vector<bool> outlier;  // by run
};
Summaries summarise(const RunRecord::Record& record);

// The summaries of the runs' on-processor shares, and of their chain units, run-queue wait and
// steal shares where every run has them.
struct TrustSummaries {
    RunStatistics::Summary onProcessor;
    std::optional<RunStatistics::Summary> chainUnits;
    std::optional<RunStatistics::Summary> runQueueWait;
    std::optional<RunStatistics::Summary> steal;
};
TrustSummaries summariseTrust(const RunRecord::Record& record);

// How far a series a signal cut short came: "4 of 10 runs, interrupted by SIGINT".
std::string interruptedLine(const RunRecord::Record& record);

}  // namespace RecordForms
