// The warnings in a fixed order: the machine, its clock, the build, the runs. Each fires on what
// the record holds of its own runs, and its advice fits what was done: a pinned series is never
// told to pin its runs.
#include "records/RecordWarnings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "records/CopyRecord.h"
#include "statistics/RunStatistics.h"

namespace RecordWarnings {

namespace {

// Turns a fraction into text with one decimal and a blank before the sign: 0.953 becomes "95.3 %".
// snprintf is given the buffer's size, so an enormous share is cut short rather than written past
// the end.
std::string percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", share * 100);
    return text;
}

// A series restricted to fewer processors than the machine has (taskset, a cpuset) was pinned,
// and so was one with copies: its one copy's runs are held to the first copy's processor.
bool pinned(const RunRecord::Record& record) {
    // Copies settle it before the host is looked at. Otherwise both counts are compared: 2
    // processors available of 8 is pinned, 8 of 8 is not. An available count of zero says nothing
    // about a restriction, so it must not pass for one.
    return record.copies.has_value() || (record.host.processorsAvailable > 0 &&
                                         record.host.processorsAvailable < record.host.processors);
}

// Joins items the way a sentence does: one stands alone, two give "a and b", three give "a, b and
// c". An empty list gives empty text, so callers check for that before they build a sentence
// around it.
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t k = 0; k < items.size(); ++k) {
        // The first item is tested before the last, so that a single item, which is both, gets no
        // " and " in front of it.
        text += (k == 0 ? "" : k + 1 == items.size() ? " and " : ", ") + items[k];
    }
    return text;
}

// "processor 3", "processors 3 and 5": those the runs started or ended on.
std::string processorsOfRuns(const RunRecord::Record& record) {
    // The set drops repeats and sorts by number, so a run that went from 5 to 3 and another that
    // stayed on 3 give "processors 3 and 5".
    std::set<unsigned> used;
    for (const RunRecord::Run& run : record.runs) {
        for (const std::optional<unsigned>& p : {run.processorAtStart, run.processorAtEnd}) {
            if (p) {
                used.insert(*p);
            }
        }
    }
    // With no reading from any run there is no number to name; this wording still fits the
    // sentences the callers put it into.
    if (used.empty()) {
        return "the runs' processor";
    }
    std::vector<std::string> numbers;
    for (const unsigned p : used) {
        numbers.push_back(std::to_string(p));
    }
    return (used.size() == 1 ? "processor " : "processors ") + listed(numbers);
}

// What to do about another program on the runs' processors: pinning again to the same processor
// would change nothing.
std::string interferenceAdvice(const RunRecord::Record& record) {
    // Both branches return a clause without a capital or a full stop, because busyMachine and
    // outlierAdvice set it after a semicolon and may add to it.
    if (pinned(record)) {
        return "stop the other program on " + processorsOfRuns(record) +
               ", or pin the runs to another processor that is idle (taskset -c N velkra ..., "
               "with an N that top shows idle)";
    }
    return "close other programs, or pin the runs to a quiet processor (taskset -c N velkra ...)";
}

// The median over the runs of a share every run has; nothing when one lacks it.
std::optional<double> medianOfEvery(const RunRecord::Record& record,
                                    std::optional<double> (*share)(const RunRecord::Run&)) {
    // The share is passed as a function, so run-queue wait and steal follow the same rule: one run
    // without a reading discards the whole median, since a median of the remaining runs would not
    // speak for the series.
    std::vector<double> values;
    for (const RunRecord::Run& run : record.runs) {
        const std::optional<double> value = share(run);
        if (!value) {
            return std::nullopt;
        }
        values.push_back(*value);
    }
    if (values.empty()) {
        return std::nullopt;
    }
    return RunStatistics::summarise(values).median;
}

// Compares three medians with their limits and gathers a reason for each one passed, so a single
// warning can carry up to three. Medians keep one disturbed run of many from raising it. The
// on-processor share has a value for every run; wait and steal are skipped where medianOfEvery
// gives nothing.
std::optional<RunRecord::Warning> busyMachine(const RunRecord::Record& record) {
    std::vector<double> shares;
    for (const RunRecord::Run& run : record.runs) {
        shares.push_back(RunRecord::onProcessorShare(run));
    }
    const double onShare = RunStatistics::summarise(shares).median;
    const std::optional<double> wait = medianOfEvery(record, RunRecord::runQueueWaitShare);
    const std::optional<double> steal = medianOfEvery(record, RunRecord::stealShare);
    std::vector<std::string> reasons;
    // Set by the two reasons that point at programs on this machine, but not by steal. It picks
    // the advice at the end.
    bool otherPrograms = false;
    // The limits themselves do not fire: a median of exactly 0.95 is quiet, while 0.93 gives "only
    // 93.0 %".
    if (onShare < busyShare) {
        reasons.push_back("the runs were on a processor only " + percent(onShare) +
                          " of their time (median; below " + percent(busyShare) + ")");
        otherPrograms = true;
    }
    if (wait && *wait > waitShare) {
        // The subject is "they" when the on-processor reason already named the runs, since
        // listed() joins both into one sentence.
        reasons.push_back((reasons.empty() ? "the runs" : "they") + std::string(" waited for ") +
                          processorsOfRuns(record) + " " + percent(*wait) +
                          " of their time (median run-queue wait; above " + percent(waitShare) +
                          ")");
        otherPrograms = true;
    }
    if (steal && *steal > stealShare) {
        reasons.push_back("the hypervisor gave " + percent(*steal) + " of " +
                          processorsOfRuns(record) + "'s time to other machines (median steal; " +
                          "above " + percent(stealShare) + ")");
    }
    if (reasons.empty()) {
        return std::nullopt;
    }
    std::string message = "a busy machine: " + listed(reasons);
    // Local programs win when steal fired as well: the steal figure stays in the message, but the
    // advice is about what can be done on this machine. Only steal alone leads to the advice about
    // the host.
    if (otherPrograms) {
        message += ", so other programs took part of the time; " + interferenceAdvice(record);
    } else {
        message +=
            ", so other guests of the host took part of the time; run again when the host "
            "is quieter, or on a machine with processors of its own";
    }
    return RunRecord::Warning{"busy-machine", message};
}

// The words of the build's flags that no release build has.
std::vector<std::string> nonReleaseFlags(const std::string& flags) {
    // Splits the flags at blanks and tabs and keeps the matching words in their order. Sanitizer
    // and profiling flags match by prefix because they can carry a suffix, as -fsanitize=address
    // does; -O0 and --coverage must match whole.
    std::vector<std::string> found;
    std::size_t at = 0;
    while (at < flags.size()) {
        const std::size_t start = flags.find_first_not_of(" \t", at);
        if (start == std::string::npos) {
            break;
        }
        // After the last word there is no blank, so find_first_of returns npos; the clamp turns
        // that into the length of the string, which also ends the loop.
        const std::size_t end = std::min(flags.find_first_of(" \t", start), flags.size());
        const std::string word = flags.substr(start, end - start);
        if (word.starts_with("-fsanitize") || word == "-O0" || word == "--coverage" ||
            word.starts_with("-fprofile-arcs")) {
            found.push_back(word);
        }
        at = end;
    }
    return found;
}

std::optional<RunRecord::Warning> notReleaseBuild(const BuildDescription::Build& build) {
    // The build type must match one of these spellings exactly, including case; anything else
    // counts as not optimised.
    const bool optimised = build.buildType == "Release" || build.buildType == "RelWithDebInfo" ||
                           build.buildType == "MinSizeRel";
    const std::vector<std::string> flags = nonReleaseFlags(build.flags);
    // Either test alone is enough to warn: a Release build with a sanitizer is reported, and so is
    // a Debug build with no telling flag.
    if (optimised && flags.empty()) {
        return std::nullopt;
    }
    std::string reason;
    if (!flags.empty()) {
        // Flags are the more precise reason, so they come first, with the build type added only
        // when it is at fault too: "made with -O0, as a Debug build".
        reason = "this build was made with " + listed(flags) +
                 (optimised ? "" : ", as a " + build.buildType + " build") +
                 ", which no release build has";
    } else {
        reason = "this is a " + build.buildType + " build, not an optimised release build";
    }
    return RunRecord::Warning{"not-release-build",
                              reason +
                                  ", so its times say little of the release's; build with "
                                  "the default preset"};
}

std::optional<RunRecord::Warning> clockMoved(const RunRecord::Record& record) {
    // Uses the percentile spread, not chainMovedShare, so one slow reading in a long series does
    // not fire it. With percentiles 1.00 and 1.08 and a median of 1.02, the spread is 0.078 and
    // the message says 7.8 %. Without chain readings nothing is claimed.
    const std::optional<double> spread = RunRecord::chainSpreadShare(record.runs);
    if (!spread || *spread <= movedShare) {
        return std::nullopt;
    }
    return RunRecord::Warning{
        "clock-moved",
        "the time of a host addition spread by " + percent(*spread) +
            " between the 10th and 90th percentile of its readings during the runs (more than " +
            percent(movedShare) +
            " of its median): the processor's clock changed, or work elsewhere slowed it (another "
            "program on the memory or a shared core, the hypervisor); " +
            (pinned(record) ? std::string("stop the other programs on the machine, not only on ") +
                                  processorsOfRuns(record) + ", or run when it is quiet"
                            : std::string("close other programs and run when the machine is "
                                          "quiet"))};
}

// A pinned series' far runs were slowed by something that did not show as a wait on its own
// processor, or the busy warning says so: programs on other processors share the memory and the
// caches.
std::string outlierAdvice(const RunRecord::Record& record) {
    if (pinned(record)) {
        return "stop other programs, those on other processors too (they share the memory and "
               "the caches), or run again when the machine is quiet";
    }
    return interferenceAdvice(record) + ", and run again";
}

// The outliers at least outlierShare from the median.
std::optional<RunRecord::Warning> outliers(const RunRecord::Record& record) {
    // Seconds are filled in the order of the runs, because summary.outliers holds indexes into
    // this vector and they are turned into run numbers below.
    std::vector<double> seconds;
    for (const RunRecord::Run& run : record.runs) {
        seconds.push_back(static_cast<double>(run.monotonicNanoseconds) / 1e9);
    }
    const RunStatistics::Summary summary = RunStatistics::summarise(seconds);
    std::vector<std::string> far;
    double farthest = 0;
    for (const std::size_t i : summary.outliers) {
        // The distance is relative and counts in both directions: with a median of 2.0 s, a run of
        // 2.3 s and one of 1.7 s are both 0.15 off. For a median of zero the quotient means
        // nothing, and the test of the median below keeps it from being used.
        const double off = std::fabs(seconds[i] / summary.median - 1);
        if (summary.median > 0 && off >= outlierShare) {
            // Runs are numbered from 1 for the reader, so index 3 is reported as run 4.
            far.push_back(std::to_string(i + 1));
            farthest = std::max(farthest, off);
        }
    }
    if (far.empty()) {
        return std::nullopt;
    }
    return RunRecord::Warning{
        "outliers", std::string(far.size() == 1 ? "run " : "runs ") + listed(far) +
                        " lay far out from the rest (modified z-score above 3.5, up to " +
                        percent(farthest) + " from the median), perhaps disturbed by other " +
                        "programs; " + outlierAdvice(record)};
}

// slowest / fastest - 1 of the runs' monotonic times.
double spreadOf(const std::vector<RunRecord::Run>& runs) {
    // The starting values are the opposite extremes, so the first run replaces both.
    std::uint64_t fastest = UINT64_MAX;
    std::uint64_t slowest = 0;
    for (const RunRecord::Run& run : runs) {
        fastest = std::min(fastest, run.monotonicNanoseconds);
        slowest = std::max(slowest, run.monotonicNanoseconds);
    }
    // A spread of 0 stays under every limit, so no runs, or a fastest time of zero that would be
    // divided by, raises no warning.
    if (runs.empty() || fastest == 0) {
        return 0;
    }
    return static_cast<double>(slowest) / static_cast<double>(fastest) - 1;
}

}  // namespace

std::vector<RunRecord::Warning> of(const RunRecord::Record& record) {
    std::vector<RunRecord::Warning> warnings;
    // The order of the checks is the order in which the warnings are written, and the runs-spread
    // check below relies on the possible causes having been added before it.
    if (std::optional<RunRecord::Warning> busy = busyMachine(record)) {
        warnings.push_back(std::move(*busy));
    }
    // Many processors with the same governor make one entry and one warning. With several
    // governors the message names the alphabetically first; processors without a reading are
    // passed over.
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
    if (std::optional<RunRecord::Warning> moved = clockMoved(record)) {
        warnings.push_back(std::move(*moved));
    }
    if (std::optional<RunRecord::Warning> build = notReleaseBuild(record.build)) {
        warnings.push_back(std::move(*build));
    }
    // Fewer runs than the limit warn, the limit itself does not. The limit is computed from the
    // rank statistics, so the message follows if the confidence there changes.
    const std::size_t n = record.runs.size();
    if (n < comparisonRuns) {
        warnings.push_back(
            {"too-few-runs", std::to_string(n) + (n == 1 ? " run is" : " runs are") +
                                 " fewer than the " + std::to_string(comparisonRuns) +
                                 " that a 95 % interval of the median needs; make 20 or more "
                                 "(--runs 20) for a comparison"});
    }
    if (std::optional<RunRecord::Warning> far = outliers(record)) {
        warnings.push_back(std::move(*far));
    }
    // A wide spread says why: by one of the causes above where the record holds one, else by its
    // own warning.
    const double spread = spreadOf(record.runs);
    // Only codes that can explain why runs differ from each other count here. A debug build or too
    // few runs affects the whole series alike, so neither silences the spread warning. A new
    // warning that names a cause of spread has to be added to this list.
    const bool explained = std::any_of(warnings.begin(), warnings.end(), [](const auto& w) {
        return w.code == "busy-machine" || w.code == "frequency-scaling" ||
               w.code == "clock-moved" || w.code == "outliers";
    });
    // Runs of 1.00 s and 1.12 s spread by 0.12 and warn if nothing above explains it.
    if (spread > spreadShare && !explained) {
        warnings.push_back(
            {"runs-spread",
             "the runs spread by " + percent(spread) + " (slowest over fastest; more than " +
                 percent(spreadShare) +
                 ") with no cause that the record shows: their processor was theirs and the "
                 "chain's time held, so something the system does not report slowed some of "
                 "them, such as the hypervisor or another program's use of the memory; run "
                 "again when the machine is quiet"});
    }
    // Added after the spread check, so a warning about the copies is never taken as the reason why
    // the single copy's runs spread.
    for (RunRecord::Warning& w : CopyRecord::warnings(record)) {
        warnings.push_back(std::move(w));
    }
    return warnings;
}

// Ends with its own newline, so the caller can write it out as it is.
std::string line(const RunRecord::Warning& warning) {
    return "velkra: warning (" + warning.code + "): " + warning.message + "\n";
}

}  // namespace RecordWarnings
