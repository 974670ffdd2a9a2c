// The warnings in a fixed order: the machine, its clock, the build, the runs.
#include "records/RecordWarnings.h"

#include <cstdio>
#include <set>

#include "statistics/RunStatistics.h"

namespace RecordWarnings {

namespace {

std::string percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", share * 100);
    return text;
}

std::string figure(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

constexpr const char* pinHint =
    "close other programs, or pin the runs to a quiet processor (taskset -c N velkra ...)";

std::string processorsAvailable(unsigned n) {
    return std::to_string(n) + (n == 1 ? " processor" : " processors") + " available";
}

std::optional<std::string> busyReason(const RunRecord::Record& record) {
    std::vector<double> shares;
    for (const RunRecord::Run& run : record.runs) {
        shares.push_back(RunRecord::onProcessorShare(run));
    }
    const double share = RunStatistics::summarise(shares).median;
    if (share < busyShare) {
        return "the runs were on a processor only " + percent(share) +
               " of their time (median; below " + percent(busyShare) + ")";
    }
    const auto available = static_cast<double>(record.host.processorsAvailable);
    const auto& start = record.conditions.loadAverageStart;
    const auto& end = record.conditions.loadAverageEnd;
    if (available > 0 && start && (*start)[0] >= available) {
        return "the load average was " + figure((*start)[0]) + " at the start, with " +
               processorsAvailable(record.host.processorsAvailable);
    }
    if (available > 0 && end && (*end)[0] >= available + 1) {
        return "the load average was " + figure((*end)[0]) + " at the end, with " +
               processorsAvailable(record.host.processorsAvailable);
    }
    return std::nullopt;
}

bool releaseBuild(const BuildDescription::Build& build) {
    const bool optimised = build.buildType == "Release" || build.buildType == "RelWithDebInfo" ||
                           build.buildType == "MinSizeRel";
    for (const char* flag : {"-fsanitize", "-O0", "--coverage", "-fprofile-arcs"}) {
        if (build.flags.find(flag) != std::string::npos) {
            return false;
        }
    }
    return optimised;
}

std::string runList(const std::vector<std::size_t>& runs) {
    std::string text;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        text += (k == 0 ? "" : k + 1 == runs.size() ? " and " : ", ") + std::to_string(runs[k] + 1);
    }
    return text;
}

}  // namespace

std::vector<RunRecord::Warning> of(const RunRecord::Record& record) {
    std::vector<RunRecord::Warning> warnings;
    if (const std::optional<std::string> reason = busyReason(record)) {
        warnings.push_back({"busy-machine",
                            "a busy machine: " + *reason +
                                ", so other programs may have taken part of the time; " + pinHint});
    }
    std::set<std::string> governors;
    for (const Platform::ProcessorFrequency& f : record.conditions.processorsUsed) {
        if (f.governor && *f.governor != "performance") {
            governors.insert(*f.governor);
        }
    }
    if (!governors.empty()) {
        warnings.push_back({"frequency-scaling",
                            "the processors' frequency was scaled by the " + *governors.begin() +
                                " governor, so the clock may have changed between runs; set the "
                                "performance governor (cpupower frequency-set -g performance)"});
    }
    if (const std::optional<double> moved = RunRecord::chainMovedShare(record.runs);
        moved && *moved > movedShare) {
        warnings.push_back({"clock-moved", "the time of a host addition moved by " +
                                               percent(*moved) + " during the runs (more than " +
                                               percent(movedShare) +
                                               "): the processor's clock changed or other "
                                               "programs interfered; compare the runs in chain "
                                               "units, or " +
                                               pinHint});
    }
    if (!releaseBuild(record.build)) {
        warnings.push_back(
            {"not-release-build", "this is a " + record.build.buildType +
                                      " build, not an optimised release build, so its times say "
                                      "little of the release's; build with the default preset"});
    }
    const std::size_t n = record.runs.size();
    if (n < comparisonRuns) {
        warnings.push_back(
            {"too-few-runs", std::to_string(n) + (n == 1 ? " run is" : " runs are") +
                                 " fewer than the " + std::to_string(comparisonRuns) +
                                 " that a 95 % interval of the median needs; make 20 or more "
                                 "(--runs 20) for a comparison"});
    }
    std::vector<double> seconds;
    for (const RunRecord::Run& run : record.runs) {
        seconds.push_back(static_cast<double>(run.monotonicNanoseconds) / 1e9);
    }
    const RunStatistics::Summary summary = RunStatistics::summarise(seconds);
    if (!summary.outliers.empty()) {
        warnings.push_back(
            {"outliers", std::string(summary.outliers.size() == 1 ? "run " : "runs ") +
                             runList(summary.outliers) +
                             " lay far out from the rest (modified z-score above "
                             "3.5), perhaps disturbed by other programs; " +
                             pinHint + ", and run again"});
    }
    return warnings;
}

std::string line(const RunRecord::Warning& warning) {
    return "velkra: warning (" + warning.code + "): " + warning.message + "\n";
}

}  // namespace RecordWarnings
