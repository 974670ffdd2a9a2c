// What a run's figures say beyond its times, and the choice of the form a record is written in.
#include "records/RunRecord.h"

#include <cinttypes>
#include <cstdio>

#include "numeric/HostValues.h"
#include "statistics/RunStatistics.h"

namespace RunRecord {

// User and system CPU seconds over the monotonic time converted to seconds: 1.90 + 0.05 over
// 2,000,000,000 ns is 0.975. The result is not clamped to 1. A time of zero gives 0, not an empty
// result as the other shares do.
double onProcessorShare(const Run& run) {
    if (run.monotonicNanoseconds == 0) {
        return 0;
    }
    return (run.userCpuSeconds + run.systemCpuSeconds) /
           (static_cast<double>(run.monotonicNanoseconds) / 1e9);
}

std::optional<double> chainUnits(const Run& run) {
    if (!run.chainNanosecondsPerAdditionBefore || !run.chainNanosecondsPerAdditionAfter) {
        return std::nullopt;
    }
    const double perAddition =
        (*run.chainNanosecondsPerAdditionBefore + *run.chainNanosecondsPerAdditionAfter) / 2;
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values.
    if (!(perAddition > 0)) {
        return std::nullopt;
    }
    // With readings of 0.9 and 1.1 ns the mean is 1.0, so a run of 2,000,000,000 ns counts as
    // 2,000,000,000 units. A slower clock lengthens both times, which largely cancels out.
    return static_cast<double>(run.monotonicNanoseconds) / perAddition;
}

namespace {

std::optional<double> shareOfRun(const Run& run, const std::optional<std::uint64_t>& nanoseconds) {
    if (!nanoseconds || run.monotonicNanoseconds == 0) {
        return std::nullopt;
    }
    return static_cast<double>(*nanoseconds) / static_cast<double>(run.monotonicNanoseconds);
}

// Puts the readings before and after each run into one list and skips missing ones, so a run with
// a single reading still contributes it, whereas chainUnits needs both.
std::vector<double> chainReadings(const std::vector<Run>& runs) {
    std::vector<double> readings;
    for (const Run& run : runs) {
        for (const auto& reading :
             {run.chainNanosecondsPerAdditionBefore, run.chainNanosecondsPerAdditionAfter}) {
            if (reading) {
                readings.push_back(*reading);
            }
        }
    }
    return readings;
}

}  // namespace

std::optional<double> runQueueWaitShare(const Run& run) {
    return shareOfRun(run, run.runQueueWaitNanoseconds);
}

std::optional<double> stealShare(const Run& run) { return shareOfRun(run, run.stealNanoseconds); }

std::optional<double> chainSpreadShare(const std::vector<Run>& runs) {
    const std::vector<double> readings = chainReadings(runs);
    if (readings.empty()) {
        return std::nullopt;
    }
    const double median = RunStatistics::quantile(readings, 0.5);
    if (!(median > 0)) {
        return std::nullopt;
    }
    // Divided by the median, so the result is a share without a unit and can be held against a
    // fixed limit.
    return (RunStatistics::quantile(readings, 0.9) - RunStatistics::quantile(readings, 0.1)) /
           median;
}

std::optional<double> chainMovedShare(const std::vector<Run>& runs) {
    const std::vector<double> readings = chainReadings(runs);
    if (readings.empty()) {
        return std::nullopt;
    }
    const RunStatistics::Summary s = RunStatistics::summarise(readings);
    if (!(s.median > 0)) {
        return std::nullopt;
    }
    // Uses the extremes, so one slow reading is enough to raise it.
    return (s.maximum - s.minimum) / s.median;
}

double resultSeconds(const Run& run) {
    return static_cast<double>(Numeric::Host::toHost(run.result));
}

std::string digestText(std::uint64_t digest) {
    // Sixteen digits and the terminating null. Leading zeros are kept, so 0x2a becomes
    // 000000000000002a and digests compare as text.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, digest);
    return text;
}

std::string render(const Record& record, RecordForms::Format format, bool utf8) {
    // Text leaves the switch for the return at the end, which gives every path a result; it is the
    // only form that uses utf8.
    switch (format) {
    case RecordForms::Format::json:
        return RecordForms::json(record);
    case RecordForms::Format::markdown:
        return RecordForms::markdown(record);
    case RecordForms::Format::csv:
        return RecordForms::csv(record);
    case RecordForms::Format::text:
        break;
    }
    return RecordForms::text(record, utf8);
}

}  // namespace RunRecord
