// The rounds of copies with a small run of their own (never the workload): every round kept with a
// run a copy on its processor, and the endings: a copy with a different digest, a copy that dies, a
// stop; and the progress line.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>

#include "bench/CopyRounds.h"
#include "numeric/testing/NamedCase.h"
#include "platform/HostConditions.h"

// A named namespace: a unity build compiles the binary's sources as one, and file-local names
// must differ.
namespace CopyRoundsTests {

using CopyRounds::Outcome;
using Ending = Outcome::Ending;

// Serves both as the digest each run reports and as the one measure is told to expect, so a round
// is accepted unless a test alters it in a copy.
constexpr std::uint64_t digest = 0x31b26b3b9a8d93f7;

// Gives at most two processors, and just one where the affinity holds one; the tests therefore
// compare against on.size() and on.back() rather than a fixed 2.
std::vector<unsigned> twoProcessors() {
    std::vector<unsigned> affinity = Platform::processorAffinity();
    affinity.resize(std::min<std::size_t>(affinity.size(), 2));
    return affinity;
}

// Each copy's runs so far: the copies are processes of their own, so each counts its own.
int runsInThisCopy = 0;

RunRecord::Run runOnThisProcessor() {
    ++runsInThisCopy;
    RunRecord::Run run;
    run.kernelStateDigest = digest;
    run.processorAtStart = static_cast<unsigned>(sched_getcpu());
    // The time encodes the run's number within its process: a copy's third run reports 3000, so a
    // repeated, skipped or misplaced run shows up in the results.
    run.monotonicNanoseconds = 1000u * static_cast<unsigned>(runsInThisCopy);
    return run;
}

const Platform::Copies::StopRequested never = [] { return false; };

TEST(CopyRounds, KeepEveryRoundWithARunACopyOnItsProcessor) {
    const std::vector<unsigned> on = twoProcessors();
    const Outcome outcome = CopyRounds::measure(on, 3, digest, runOnThisProcessor, {}, never);
    ASSERT_EQ(outcome.ending, Ending::complete);
    ASSERT_EQ(outcome.rounds.size(), 3u);
    for (std::size_t r = 0; r < 3; ++r) {
        ASSERT_EQ(outcome.rounds[r].size(), on.size());
        for (std::size_t c = 0; c < on.size(); ++c) {
            EXPECT_EQ(outcome.rounds[r][c].processorAtStart, on[c]);
            // Round r must hold the copy's run number r + 1, which holds only if one process lives
            // through all the rounds and makes no extra run.
            EXPECT_EQ(outcome.rounds[r][c].monotonicNanoseconds, 1000u * (r + 1));
        }
    }
}

// The last copy's second run ends differently: `how` says how.
struct EndingCase : TestSupport::NamedCase {
    int how;  // 0: a flipped bit of the digest, else the signal it dies of
    Ending ending;
    const char* status;
};

class CopyRoundsEnding : public ::testing::TestWithParam<EndingCase> {};

// Both are set before measure is called, because a copy is a process of its own and would not see
// a later write by the test.
int endingHow = 0;
unsigned endingProcessor = 0;

RunRecord::Run secondRunEnds() {
    RunRecord::Run run = runOnThisProcessor();
    // Each copy stays on its own processor, so the processor number tells the copies apart; the
    // run count lets the first round finish whole before anything goes wrong.
    if (runsInThisCopy == 2 && sched_getcpu() == static_cast<int>(endingProcessor)) {
        if (endingHow == 0) {
            run.kernelStateDigest ^= 1u << 17;
        } else {
            // Neither signal used here lets the process go on, so the copy ends inside its run and
            // never returns a result.
            raise(endingHow);
        }
    }
    return run;
}

TEST_P(CopyRoundsEnding, KeepsTheRoundsBeforeAndNamesTheCopy) {
    const std::vector<unsigned> on = twoProcessors();
    endingHow = GetParam().how;
    endingProcessor = on.back();
    const Outcome outcome = CopyRounds::measure(on, 4, digest, secondRunEnds, {}, never);
    EXPECT_EQ(outcome.ending, GetParam().ending);
    // Of the four rounds asked for, only the first is kept: the round in which a copy ends
    // differently is dropped whole, including the other copy's run.
    EXPECT_EQ(outcome.rounds.size(), 1u);
    EXPECT_EQ(outcome.copy, on.size() - 1);
    EXPECT_EQ(outcome.status, GetParam().status);
    if (GetParam().how == 0) {
        EXPECT_EQ(outcome.digest, digest ^ (1u << 17));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, CopyRoundsEnding,
    ::testing::Values(EndingCase{"DifferentDigest", 0, Ending::differentWork, ""},
                      EndingCase{"Killed", SIGKILL, Ending::died, "killed by SIGKILL"},
                      EndingCase{"Crashed", SIGABRT, Ending::died, "killed by SIGABRT"}),
    TestSupport::caseName);

// The hook notes the zero-based round about to start and the stop condition reads it: rounds 0 and
// 1 pass, and at 2 the stop takes effect, leaving two of the five rounds.
TEST(CopyRounds, StopBeforeARoundKeepsTheRoundsMade) {
    std::size_t asked = 0;
    const Outcome outcome = CopyRounds::measure(
        twoProcessors(), 5, digest, runOnThisProcessor,
        [&asked](std::size_t round, const auto&) { asked = round; },
        [&asked] { return asked == 2; });
    EXPECT_EQ(outcome.ending, Ending::stopped);
    EXPECT_EQ(outcome.rounds.size(), 2u);
}

TEST(CopyRounds, OnAProcessorBeyondTheMachineAreRefusedBeforeAnyRound) {
    // CPU_SETSIZE - 1 is the highest number a cpu_set_t can hold, so it fits the mask and it is
    // the system that refuses it, with EINVAL. The valid processor comes first so that the
    // reported copy must be index 1.
    const std::vector<unsigned> on{Platform::processorAffinity().front(), CPU_SETSIZE - 1};
    bool before = false;
    const Outcome outcome = CopyRounds::measure(
        on, 2, digest, runOnThisProcessor, [&before](std::size_t, const auto&) { before = true; },
        never);
    EXPECT_EQ(outcome.ending, Ending::unpinned);
    EXPECT_EQ(outcome.copy, 1u);
    EXPECT_EQ(outcome.error, EINVAL);
    EXPECT_FALSE(before);
}

TEST(CopyRoundsRound, TakesTheSlowestCopy) {
    std::vector<RunRecord::Run> round(3);
    round[0].monotonicNanoseconds = 5;
    // The largest time sits in the middle, so taking merely the first or last copy would fail.
    round[1].monotonicNanoseconds = 9;
    round[2].monotonicNanoseconds = 7;
    EXPECT_EQ(CopyFigures::roundNanoseconds(round), 9u);
}

TEST(CopyRoundsProgress, SaysTheRoundTheCopiesAndTheMedianRound) {
    std::vector<std::vector<RunRecord::Run>> done(4, std::vector<RunRecord::Run>(2));
    // Warm-up round 0, then rounds of 0.2 s, 0.4 s and 0.3 s (the slower copy's).
    const std::uint64_t slow[] = {9'000'000'000, 200'000'000, 400'000'000, 300'000'000};
    for (std::size_t i = 0; i < 4; ++i) {
        done[i][1].monotonicNanoseconds = slow[i];
        // Copy 0 is quicker in every round, so a median built from it would read 0.1000 s instead
        // of the expected values.
        done[i][0].monotonicNanoseconds = 100'000'000;
    }
    const auto text = [&done](std::size_t round, std::size_t copies) {
        // Passes only the rounds finished before the given one, as they would stand when its
        // progress line is written.
        std::vector<std::vector<RunRecord::Run>> made(done.begin(),
                                                      done.begin() + static_cast<long>(round));
        return CopyRounds::progressText(round, 1, 10, copies, made);
    };
    EXPECT_EQ(text(0, 15), "velkra: warm-up round 1 of 1, 15 copies");
    // One round is done, but it is the warm-up, which does not count towards the median, so no
    // median is shown yet.
    EXPECT_EQ(text(1, 15), "velkra: round 1 of 10, 15 copies");
    EXPECT_EQ(text(2, 2), "velkra: round 2 of 10, 2 copies, median round so far 0.2000 s");
    // The counted rounds are 0.2, 0.4 and 0.3 s, whose median is 0.3; the 9 s warm-up is left out.
    EXPECT_EQ(text(4, 2), "velkra: round 4 of 10, 2 copies, median round so far 0.3000 s");
    // Without warm-up rounds, index 0 is already round 1, and a single copy takes the singular.
    EXPECT_EQ(CopyRounds::progressText(0, 0, 3, 1, {}), "velkra: round 1 of 3, 1 copy");
}

// Converts a run to its measured form and back. Paired fields get different values so that a swap
// would show, and the fractions are exact in binary, so plain equality is enough.
TEST(CopyRoundsMeasured, CarriesEveryFieldOfARun) {
    RunRecord::Run run;
    run.result = Single{0x3F170000};  // 0.58984375
    run.monotonicNanoseconds = 590871043;
    run.userCpuSeconds = 0.5;
    run.systemCpuSeconds = 0.25;
    run.involuntaryContextSwitches = 7;
    run.processorAtStart = 3;
    run.processorAtEnd = 4;
    run.chainNanosecondsPerAdditionBefore = 0.75;
    run.kernelStateDigest = digest;
    const RunRecord::Run back = CopyRounds::runOf(CopyRounds::measuredOf(run));
    EXPECT_EQ(back.result.bits, run.result.bits);
    // The text was never set on the original run: it is derived from the result on the way, with
    // 0.58984375 rounded to seven digits.
    EXPECT_EQ(back.resultText, ".5898438");
    EXPECT_EQ(back.monotonicNanoseconds, run.monotonicNanoseconds);
    EXPECT_EQ(back.userCpuSeconds, run.userCpuSeconds);
    EXPECT_EQ(back.systemCpuSeconds, run.systemCpuSeconds);
    EXPECT_EQ(back.involuntaryContextSwitches, run.involuntaryContextSwitches);
    EXPECT_EQ(back.processorAtStart, run.processorAtStart);
    EXPECT_EQ(back.processorAtEnd, run.processorAtEnd);
    EXPECT_EQ(back.chainNanosecondsPerAdditionBefore, run.chainNanosecondsPerAdditionBefore);
    // This field was left unset, and must come back as absent rather than as a zero measurement.
    EXPECT_EQ(back.chainNanosecondsPerAdditionAfter, std::nullopt);
    EXPECT_EQ(back.kernelStateDigest, run.kernelStateDigest);
}

}  // namespace CopyRoundsTests
