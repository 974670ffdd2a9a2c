// The rounds of copies, over Platform::Copies: the parent checks each round's digests and keeps the
// complete rounds; the copies only measure.
#include "bench/CopyRounds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bench/ResultText.h"
#include "statistics/RunStatistics.h"

namespace CopyRounds {

namespace {

// The measures that a run and a copy's report of it carry alike, under the same names.
template <class From, class To>
void copyMeasures(const From& from, To& to) {
    // Assigned by name in both directions, so a measure added to one type only will not compile
    // here. The result is left out because a run holds it as a Single and a copy's report as bare
    // bits; the two callers convert it themselves.
    to.monotonicNanoseconds = from.monotonicNanoseconds;
    to.userCpuSeconds = from.userCpuSeconds;
    to.systemCpuSeconds = from.systemCpuSeconds;
    to.involuntaryContextSwitches = from.involuntaryContextSwitches;
    to.processorAtStart = from.processorAtStart;
    to.processorAtEnd = from.processorAtEnd;
    to.chainNanosecondsPerAdditionBefore = from.chainNanosecondsPerAdditionBefore;
    to.chainNanosecondsPerAdditionAfter = from.chainNanosecondsPerAdditionAfter;
    to.kernelStateDigest = from.kernelStateDigest;
}

}  // namespace

// Only the result's bits are carried over, not its text, which runOf makes again from those bits.
Platform::Copies::Measured measuredOf(const RunRecord::Run& run) {
    Platform::Copies::Measured m;
    m.resultBits = run.result.bits;
    copyMeasures(run, m);
    return m;
}

// Fields of the run that are neither the result, its text nor one of the copied measures keep
// their defaults.
RunRecord::Run runOf(const Platform::Copies::Measured& m) {
    RunRecord::Run run;
    run.result = Single{m.resultBits};
    run.resultText = ResultText::of(run.result);
    copyMeasures(m, run);
    return run;
}

// With 2 warm-up rounds and 10 runs, round 1 reads "warm-up round 2 of 2" and round 4 reads "round
// 3 of 10".
std::string progressText(std::size_t round, std::uint32_t warmup, std::uint32_t runs,
                         std::size_t copies, const std::vector<std::vector<RunRecord::Run>>& done) {
    const std::string each = ", " + std::to_string(copies) + (copies == 1 ? " copy" : " copies");
    if (round < warmup) {
        return "velkra: warm-up round " + std::to_string(round + 1) + " of " +
               std::to_string(warmup) + each;
    }
    std::string text = "velkra: round " + std::to_string(round - warmup + 1) + " of " +
                       std::to_string(runs) + each;
    // At the first measured round `done` holds warm-up rounds at most, so there is no time yet to
    // take a median of.
    if (round > warmup) {
        std::vector<double> seconds;
        // The warm-up rounds stand first in `done`; starting past them keeps their times out of
        // the median.
        for (std::size_t i = warmup; i < done.size(); ++i) {
            seconds.push_back(static_cast<double>(CopyFigures::roundNanoseconds(done[i])) / 1e9);
        }
        char median[32];
        std::snprintf(median, sizeof median, "%.4f", RunStatistics::summarise(seconds).median);
        text += ", median round so far " + std::string(median) + " s";
    }
    return text;
}

Outcome measure(std::span<const unsigned> processors, std::uint32_t total, std::uint64_t expected,
                const MeasureRun& measureRun, const BeforeRound& beforeRound,
                const Platform::Copies::StopRequested& stop) {
    using Kind = Platform::Copies::Outcome::Kind;
    Outcome outcome;
    // Turns an outcome of the copies into this function's own and returns true when the rounds
    // must end. Kind::done changes nothing, so the ending stays `complete` unless something goes
    // wrong.
    const auto ended = [&outcome](const Platform::Copies::Outcome& copies) {
        switch (copies.kind) {
        case Kind::done:
            break;
        case Kind::stopped:
            outcome.ending = Outcome::Ending::stopped;
            break;
        case Kind::died:
            outcome.ending = Outcome::Ending::died;
            outcome.copy = copies.copy;
            outcome.status = Platform::Copies::statusText(copies.status);
            break;
        case Kind::unpinned:
            outcome.ending = Outcome::Ending::unpinned;
            outcome.copy = copies.copy;
            outcome.error = copies.error;
            break;
        case Kind::failed:
            outcome.ending = Outcome::Ending::failed;
            outcome.error = copies.error;
            break;
        }
        return copies.kind != Kind::done;
    };
    Platform::Copies::Group group;
    // The work holds `measureRun` by reference, which is sound because the group is local and is
    // gone before the caller's function can be.
    const Platform::Copies::Work work = [&measureRun](unsigned, std::uint32_t) {
        return measuredOf(measureRun());
    };
    if (ended(group.start(processors, work, stop))) {
        return outcome;
    }
    for (std::size_t i = 0; i < total; ++i) {
        // An empty callback is allowed; calling an empty std::function would throw.
        if (beforeRound) {
            beforeRound(i, outcome.rounds);
        }
        // Asked after the callback, so that a stop requested while it ran is seen before another
        // round is released.
        if (stop && stop()) {
            outcome.ending = Outcome::Ending::stopped;
            return outcome;
        }
        const Platform::Copies::Outcome round = group.round(stop);
        if (ended(round)) {
            return outcome;
        }
        std::vector<RunRecord::Run> runs;
        for (const Platform::Copies::Measured& m : round.measured) {
            runs.push_back(runOf(m));
        }
        // The whole round is checked before it is kept, and the lowest-numbered copy that differs
        // is the one reported.
        for (unsigned copy = 0; copy < runs.size(); ++copy) {
            if (runs[copy].kernelStateDigest != expected) {
                outcome.ending = Outcome::Ending::differentWork;
                outcome.copy = copy;
                outcome.digest = runs[copy].kernelStateDigest;
                return outcome;
            }
        }
        // Reached only when every digest matched, so `rounds` has exactly i + 1 entries here and
        // the next callback sees checked rounds only.
        outcome.rounds.push_back(std::move(runs));
    }
    return outcome;
}

}  // namespace CopyRounds
