/*
 * Gathers one value from each run into a vector and hands it to RunStatistics::summarise for the
 * figures the forms print. The vectors follow the order of record.runs, so an outlier's index
 * there is also its run's index. The optional measures are summarised over every run or not at
 * all, so their figures never describe only part of the series.
 */
#include "records/FormParts.h"

namespace RecordForms {

double monotonicSeconds(const RunRecord::Run& run) {
    return static_cast<double>(run.monotonicNanoseconds) / 1e9;
}

Summaries summarise(const RunRecord::Record& record) {
    std::vector<double> monotonic;
    std::vector<double> result;
    for (const RunRecord::Run& run : record.runs) {
        monotonic.push_back(monotonicSeconds(run));
        result.push_back(RunRecord::resultSeconds(run));
    }
    Summaries s{RunStatistics::summarise(monotonic), RunStatistics::summarise(result),
                std::vector<bool>(record.runs.size(), false)};
    // Turns the list of indices into one flag a run: outliers {3} among five runs sets only the
    // fourth.
    for (const std::size_t i : s.monotonic.outliers) {
        s.outlier[i] = true;
    }
    return s;
}

namespace {

std::optional<RunStatistics::Summary> summaryOfEvery(
    const std::vector<RunRecord::Run>& runs,
    std::optional<double> (*share)(const RunRecord::Run&)) {
    std::vector<double> values;
    for (const RunRecord::Run& run : runs) {
        const std::optional<double> value = share(run);
        // One run without the value withdraws the whole summary.
        if (!value) {
            return std::nullopt;
        }
        values.push_back(*value);
    }
    return RunStatistics::summarise(values);
}

}  // namespace

TrustSummaries summariseTrust(const RunRecord::Record& record) {
    std::vector<double> shares;
    std::vector<double> units;
    for (const RunRecord::Run& run : record.runs) {
        shares.push_back(RunRecord::onProcessorShare(run));
        if (const std::optional<double> u = RunRecord::chainUnits(run)) {
            units.push_back(*u);
        }
    }
    TrustSummaries t{RunStatistics::summarise(shares), std::nullopt,
                     summaryOfEvery(record.runs, RunRecord::runQueueWaitShare),
                     summaryOfEvery(record.runs, RunRecord::stealShare)};
    // `units` holds only the values present, so equal sizes mean no run lacked one; 9 of 10 leaves
    // chainUnits empty.
    if (units.size() == record.runs.size()) {
        t.chainUnits = RunStatistics::summarise(units);
    }
    return t;
}

std::string interruptedLine(const RunRecord::Record& record) {
    return std::to_string(record.runs.size()) + " of " + std::to_string(record.runsRequested) +
           " runs, interrupted by " + record.interruptedBy;
}

}  // namespace RecordForms
