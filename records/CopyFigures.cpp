// The copies' figures. Every interval is distribution-free, as the one copy's are.
#include "records/CopyFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "records/RecordWarnings.h"
#include "statistics/RunStatistics.h"

namespace CopyFigures {

namespace {

// Always a point and the given number of decimals, with rounding. snprintf keeps to the buffer, so
// a number too long for it would be cut and not overrun it.
std::string fixed(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// Takes a copy, so the caller's order is kept. Sorting before the logarithm is enough, as the
// logarithm keeps the order. The seconds must be above zero: log of 0 is minus infinity.
std::vector<double> sortedLogs(std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    for (double& s : seconds) {
        s = std::log(s);
    }
    return seconds;
}

}  // namespace

// A round lasts as long as its slowest copy, so runs of 1.0, 1.1 and 1.4 s make a round of 1.4 s.
// An empty round gives 0.
std::uint64_t roundNanoseconds(std::span<const RunRecord::Run> round) {
    std::uint64_t slowest = 0;
    for (const RunRecord::Run& run : round) {
        slowest = std::max(slowest, run.monotonicNanoseconds);
    }
    return slowest;
}

// Needs at least one processor and one round, and in every round a run for each processor, in the
// order of processors: both are read by the same copy index.
Figures of(std::span<const double> oneCopySeconds,
           const std::vector<std::vector<RunRecord::Run>>& rounds,
           std::span<const unsigned> processors) {
    Figures f;
    f.copies = processors.size();
    f.rounds = rounds.size();
    const auto k = static_cast<double>(f.copies);
    std::vector<double> roundSeconds;
    for (const std::vector<RunRecord::Run>& round : rounds) {
        roundSeconds.push_back(static_cast<double>(roundNanoseconds(round)) / 1e9);
    }
    std::vector<double> sortedRounds = roundSeconds;
    std::sort(sortedRounds.begin(), sortedRounds.end());
    f.roundMedianSeconds = RankStatistics::median(sortedRounds);
    f.roundInterval = RankStatistics::medianInterval(sortedRounds);
    // A round finishes k runs, so 8 copies with a median round of 2 s make 4 runs a second.
    f.throughput = k / f.roundMedianSeconds;
    // The ends change places, as a longer round means less throughput: with 8 copies and rounds of
    // 1.6 to 2.5 s the range is 3.2 to 5.
    f.throughputLower = k / f.roundInterval.upper;
    f.throughputUpper = k / f.roundInterval.lower;

    // On logarithms a shift is a ratio once exp is taken. The order of the two samples matters:
    // the scaling below reads the result as one copy's time over the round's.
    const RankStatistics::Shift shift = RankStatistics::hodgesLehmann(
        sortedLogs(roundSeconds),
        sortedLogs(std::vector<double>(oneCopySeconds.begin(), oneCopySeconds.end())));
    // With 4 copies, 1 s for one copy alone and 1.25 s for a round, the ratio is 0.8, the scaling
    // 3.2 and the share 0.8. Rounds as fast as one copy alone would give 4 and a share of 1.
    f.scaling = k * std::exp(shift.estimate);
    // Copied whole so that its coverage and reachesConfidence stay; the ends are then replaced.
    // They need no exchange, as exp and a positive k keep their order.
    f.scalingInterval = shift.interval;
    f.scalingInterval.lower = k * std::exp(shift.interval.lower);
    f.scalingInterval.upper = k * std::exp(shift.interval.upper);
    f.share = f.scaling / k;
    f.shareLower = f.scalingInterval.lower / k;
    f.shareUpper = f.scalingInterval.upper / k;

    std::vector<CopyMedian> medians;
    for (unsigned copy = 0; copy < f.copies; ++copy) {
        std::vector<double> seconds;
        for (const std::vector<RunRecord::Run>& round : rounds) {
            seconds.push_back(static_cast<double>(round[copy].monotonicNanoseconds) / 1e9);
        }
        // The copy's number is kept from zero here, and the texts for people add 1.
        medians.push_back({copy, processors[copy], RunStatistics::summarise(seconds).median});
    }
    // On equal medians this gives the first as the fastest and the last as the slowest. The
    // iterators point into medians, so their values are copied out.
    const auto [fastest, slowest] = std::minmax_element(
        medians.begin(), medians.end(),
        [](const CopyMedian& a, const CopyMedian& b) { return a.seconds < b.seconds; });
    f.fastest = *fastest;
    f.slowest = *slowest;
    std::vector<double> copySeconds;
    for (const CopyMedian& m : medians) {
        copySeconds.push_back(m.seconds);
    }
    f.medianCopySeconds = RunStatistics::summarise(copySeconds).median;
    // How much longer the slowest copy takes than the middle one: 1.1 s against 1.0 s gives 0.1. A
    // single copy is its own median and gives 0.
    f.slowestBehind = f.slowest.seconds / f.medianCopySeconds - 1;
    return f;
}

std::string scalingText(const Figures& f) {
    const bool sure = f.scalingInterval.reachesConfidence;
    return std::to_string(f.copies) + (f.copies == 1 ? " copy: " : " copies: ") +
           fixed(f.scaling, 1) + "x one copy (" + (sure ? "95 % CI " : "all rounds ") +
           fixed(f.scalingInterval.lower, 1) + " to " + fixed(f.scalingInterval.upper, 1) + "x), " +
           fixed(100 * f.share, 0) + " % of perfect scaling (" + fixed(100 * f.shareLower, 0) +
           " to " + fixed(100 * f.shareUpper, 0) + " %)";
}

// Expects f to be made from the same rounds and processors. The three checks are independent, so
// one set of rounds can give several warnings.
std::vector<RunRecord::Warning> warnings(const Figures& f,
                                         const std::vector<std::vector<RunRecord::Run>>& rounds,
                                         std::span<const unsigned> processors) {
    std::vector<RunRecord::Warning> found;
    std::vector<RunRecord::Run> every;
    for (unsigned copy = 0; copy < processors.size(); ++copy) {
        std::vector<double> shares;
        for (const std::vector<RunRecord::Run>& round : rounds) {
            shares.push_back(RunRecord::onProcessorShare(round[copy]));
            // Gathers the runs of all copies for the clock check at the end, which looks across
            // copies and not within one.
            every.push_back(round[copy]);
        }
        // The median over the rounds, so one disturbed round among many does not raise the
        // warning. A share equal to the limit does not either.
        const double share = RunStatistics::summarise(shares).median;
        if (share < RecordWarnings::busyShare) {
            found.push_back(
                {"copy-processor-shared",
                 "copy " + std::to_string(copy + 1) + " on processor " +
                     std::to_string(processors[copy]) + " ran for " + fixed(100 * share, 0) +
                     " % of its runs' time (median): another program used that processor; "
                     "stop it, or give velkra processors of their own (taskset)"});
        }
    }
    // One copy has no other to be behind, so it is not checked.
    if (f.copies > 1 && f.slowestBehind > slowCopyShare) {
        found.push_back({"slow-copy", "copy " + std::to_string(f.slowest.copy + 1) +
                                          " on processor " + std::to_string(f.slowest.processor) +
                                          " took " + fixed(100 * f.slowestBehind, 1) +
                                          " % longer than the median copy: that processor is "
                                          "slower, throttled or shared; see its frequency and "
                                          "load in the record"});
    }
    // The share may be absent, and then nothing is said about the clocks.
    if (const std::optional<double> moved = RunRecord::chainMovedShare(every);
        moved && *moved > RecordWarnings::movedShare) {
        found.push_back({"clock-moved-in-rounds",
                         "the time of a host addition moved by " + fixed(100 * *moved, 0) +
                             " % across the copies' runs: the processors' clocks changed while "
                             "every one was busy (heat or a power limit); let the machine cool, "
                             "or compare rounds of fewer copies"});
    }
    return found;
}

}  // namespace CopyFigures
