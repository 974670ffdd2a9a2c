// The warnings of a record: a quiet record has none, and each condition that makes its times
// doubtful gives its own code, at its documented threshold and not below it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "numeric/testing/NamedCase.h"
#include "records/RecordWarnings.h"

namespace {

// Eight runs of 0.5 s, 99 % on a processor, a steady chain, a release build on a quiet host.
RunRecord::Record quietRecord() {
    // The cases and tests below start from this record, directly or through pinnedRecord, and
    // change what they are about. It must therefore give no warning itself, which the case Quiet
    // checks: a value here moved past a threshold would add its code to the others' results.
    RunRecord::Record r;
    r.build = {"1.0.0", "GCC", "12.2.0", "Release", "-O2 -DNDEBUG -ffp-contract=off", "x86_64"};
    // 8 processors with 4 available make a host that counts as already pinned, so no message may
    // advise pinning. Tests that look for that advice first set processorsAvailable equal to
    // processors.
    r.host = {"CPU", 8, 4, "Linux", "#1", "x86_64", "glibc 2.36"};
    // Eight runs stay above the minimum of six, and give sixteen chain readings for the
    // percentiles.
    for (int i = 0; i < 8; ++i) {
        RunRecord::Run run;
        run.monotonicNanoseconds = 500'000'000;
        run.userCpuSeconds = 0.495;
        run.processorAtStart = run.processorAtEnd = 1;
        // Both readings are equal in all runs, so the chain's spread starts at exactly zero and a
        // case sets the whole of it.
        run.chainNanosecondsPerAdditionBefore = run.chainNanosecondsPerAdditionAfter = 0.70;
        r.runs.push_back(run);
    }
    r.conditions.loadAverageStart = Platform::LoadAverage{0.5, 0.5, 0.5};
    r.conditions.loadAverageEnd = Platform::LoadAverage{1.5, 0.6, 0.5};
    // The processor number matches the one the runs started and ended on. The three empty fields
    // are the minimum, maximum and current frequency, left unknown; the governor is what the
    // frequency-scaling cases change.
    r.conditions.processorsUsed = {{1, "intel_pstate", "performance", {}, {}, {}}};
    return r;
}

// One row of the table below. The first item in a row's braces initialises the base, which is why
// the name comes before the two members declared here.
struct WarningCase : TestSupport::NamedCase {
    // Edits a fresh quiet record in place, so no row sees what another row changed.
    std::function<void(RunRecord::Record&)> change;
    // The complete list expected, in the order the warnings are given; an empty list means that
    // the record must stay silent.
    std::vector<std::string> codes;
};

class RecordWarningsOf : public ::testing::TestWithParam<WarningCase> {};

// Compares the whole list of codes at once, so a missing code, an additional one or a wrong order
// all fail. A row therefore also shows that its change sets off none of the other checks.
TEST_P(RecordWarningsOf, GiveEachConditionItsCode) {
    RunRecord::Record r = quietRecord();
    GetParam().change(r);
    std::vector<std::string> codes;
    for (const RunRecord::Warning& w : RecordWarnings::of(r)) {
        codes.push_back(w.code);
        // Here a message need only exist; its wording is checked by the separate tests after the
        // table.
        EXPECT_FALSE(w.message.empty());
    }
    EXPECT_EQ(codes, GetParam().codes);
}

using R = RunRecord::Record;

// Thresholds come as pairs where possible, one row just past the limit and one exactly at it or
// below it. When a limit is changed, both rows of its pair and the percentages quoted in the
// messages have to move together.
INSTANTIATE_TEST_SUITE_P(
    Conditions, RecordWarningsOf,
    ::testing::Values(
        WarningCase{"Quiet", [](R&) {}, {}},
        WarningCase{"OffTheProcessor",
                    [](R& r) {
                        // All eight runs change because the check takes the median share: 0.47 s
                        // of 0.5 s is 94 %, under the limit of 95 %.
                        for (auto& run : r.runs) {
                            run.userCpuSeconds = 0.47;  // 94 %
                        }
                    },
                    {"busy-machine"}},
        WarningCase{"AtTheShareThreshold",
                    [](R& r) {
                        // User and system time count together: 0.4 + 0.075 = 0.475 s of 0.5 s.
                        // Neither part alone would reach 95 %, and a share exactly at the limit
                        // gives no warning.
                        for (auto& run : r.runs) {
                            run.userCpuSeconds = 0.4;
                            run.systemCpuSeconds = 0.075;  // 95 %
                        }
                    },
                    {}},
        // The load average counts every processor's queue: the runs' own were free.
        WarningCase{"LoadedElsewhere",
                    [](R& r) {
                        // 14 and 15 are well above the host's 8 processors, yet the runs keep
                        // their 99 % share and no wait is recorded, so the load average by itself
                        // must not raise busy-machine.
                        r.conditions.loadAverageStart = Platform::LoadAverage{14, 9, 5};
                        r.conditions.loadAverageEnd = Platform::LoadAverage{15, 10, 6};
                    },
                    {}},
        WarningCase{"WaitedOnTheRunQueue",
                    [](R& r) {
                        // The processor share stays at 99 %, so the wait of 25.5 ms in 500 ms is
                        // enough by itself for the code.
                        for (auto& run : r.runs) {
                            run.runQueueWaitNanoseconds = 25'500'000;  // 5.1 %
                        }
                    },
                    {"busy-machine"}},
        WarningCase{"AtTheWaitThreshold",
                    [](R& r) {
                        // The limit is exclusive: 25 ms in 500 ms is exactly 5 % and stays silent.
                        for (auto& run : r.runs) {
                            run.runQueueWaitNanoseconds = 25'000'000;  // 5 %
                        }
                    },
                    {}},
        WarningCase{"Stolen",
                    [](R& r) {
                        // Stolen time is measured apart from the run-queue wait but gives the same
                        // code; the message tells the two apart.
                        for (auto& run : r.runs) {
                            run.stealNanoseconds = 30'000'000;  // 6 %
                        }
                    },
                    {"busy-machine"}},
        // A third of the runs waited long: the median did not.
        WarningCase{"SomeRunsWaited",
                    [](R& r) {
                        // Indices 0, 3 and 6 wait 20 % of their time. Sorted, the eight waits are
                        // five zeros and three long ones, so the median is zero.
                        for (std::size_t i = 0; i < r.runs.size(); ++i) {
                            r.runs[i].runQueueWaitNanoseconds = i % 3 == 0 ? 100'000'000 : 0;
                        }
                    },
                    {}},
        WarningCase{"Powersave",
                    [](R& r) { r.conditions.processorsUsed[0].governor = "powersave"; },
                    {"frequency-scaling"}},
        WarningCase{
            "NoGovernorKnown", [](R& r) { r.conditions.processorsUsed[0].governor.reset(); }, {}},
        // Three runs' readings at 0.76 ns against 0.70: the 10th to 90th percentile spread 8.6 %
        // of the median; at 0.73, 4.3 %.
        WarningCase{"ClockMoved",
                    [](R& r) {
                        // Six of the sixteen readings move. Sorted, the 10th percentile and the
                        // median still fall on 0.70 while the 90th falls on 0.76, so the spread is
                        // 0.06 / 0.70. A single odd reading lies beyond the 90th percentile and
                        // would not count.
                        for (std::size_t i = 5; i < 8; ++i) {
                            r.runs[i].chainNanosecondsPerAdditionBefore = 0.76;
                            r.runs[i].chainNanosecondsPerAdditionAfter = 0.76;
                        }
                    },
                    {"clock-moved"}},
        WarningCase{"ClockMovedLittle",
                    [](R& r) {
                        // The same six readings move half as far, 0.03 / 0.70, which lies under
                        // the limit.
                        for (std::size_t i = 5; i < 8; ++i) {
                            r.runs[i].chainNanosecondsPerAdditionBefore = 0.73;
                            r.runs[i].chainNanosecondsPerAdditionAfter = 0.73;
                        }
                    },
                    {}},
        // One reading 11 % above the rest, as a piece of the chain that an interrupt slowed.
        WarningCase{"OneOutlyingChainReading",
                    [](R& r) { r.runs[3].chainNanosecondsPerAdditionAfter = 0.78; },
                    {}},
        WarningCase{"NoChain",
                    [](R& r) {
                        // Both readings have to go from all runs to leave no series at all; a
                        // missing chain is not taken for a moving clock.
                        for (auto& run : r.runs) {
                            run.chainNanosecondsPerAdditionBefore.reset();
                            run.chainNanosecondsPerAdditionAfter.reset();
                        }
                    },
                    {}},
        WarningCase{"DebugBuild", [](R& r) { r.build.buildType = "Debug"; }, {"not-release-build"}},
        WarningCase{"Sanitizers",
                    [](R& r) {
                        // RelWithDebInfo is accepted by itself, as OptimisedWithDebugInformation
                        // shows, so the code here comes from the sanitizer in the flags.
                        r.build.buildType = "RelWithDebInfo";
                        r.build.flags = "-fsanitize=address,undefined -O2 -g";
                    },
                    {"not-release-build"}},
        WarningCase{
            "Coverage", [](R& r) { r.build.flags = "-O2 --coverage"; }, {"not-release-build"}},
        WarningCase{"NotSanitized", [](R& r) { r.build.flags = "-O2 -fno-sanitize=all"; }, {}},
        WarningCase{"OptimisedWithDebugInformation",
                    [](R& r) { r.build.buildType = "RelWithDebInfo"; },
                    {}},
        WarningCase{"FiveRuns", [](R& r) { r.runs.resize(5); }, {"too-few-runs"}},
        WarningCase{"SixRuns", [](R& r) { r.runs.resize(6); }, {}},
        WarningCase{"AnOutlier",
                    [](R& r) {
                        // The other seven runs are equal, so their median absolute deviation is
                        // zero; the slow run must be found all the same.
                        r.runs[2].monotonicNanoseconds = 900'000'000;
                        // The processor time grows with the clock time, 0.89 s of 0.9 s, so the
                        // run is slow without having been kept off its processor.
                        r.runs[2].userCpuSeconds = 0.89;
                    },
                    {"outliers"}},
        // Far out by the score among runs that agree to 0.1 %, yet only 3 % slower.
        WarningCase{"AHarmlessOutlier",
                    [](R& r) {
                        // Times alternate between 500 and 500.5 ms, which gives the score a tiny
                        // but nonzero deviation to divide by.
                        for (std::size_t i = 0; i < r.runs.size(); ++i) {
                            r.runs[i].monotonicNanoseconds = 500'000'000 + (i % 2) * 500'000;
                        }
                        // Set after the loop, which would overwrite it. The median is 500.5 ms and
                        // the median deviation 0.25 ms, so 14.5 ms away scores about 39, far above
                        // 3.5; the small distance in per cent is what keeps the record silent.
                        r.runs[2].monotonicNanoseconds = 515'000'000;
                    },
                    {}},
        // The runs spread 12 % with their processor free and the chain still: said all the same.
        WarningCase{"SpreadWithoutACause",
                    [](R& r) {
                        // Even steps of 8.5 ms take the runs from 500 to 559.5 ms, so no single
                        // run stands apart from the others as an outlier.
                        for (std::size_t i = 0; i < r.runs.size(); ++i) {
                            r.runs[i].monotonicNanoseconds = 500'000'000 + i * 8'500'000;
                            // Processor time rises by the same 8.5 ms a step, which holds the
                            // share near 99 % and keeps busy-machine out of the result.
                            r.runs[i].userCpuSeconds = 0.495 + static_cast<double>(i) * 0.0085;
                        }
                    },
                    {"runs-spread"}},
        // Several at once, in their fixed order.
        WarningCase{"Everything",
                    [](R& r) {
                        // Three runs are fewer than six, and with so few a change to two of them
                        // is enough to move a median.
                        r.runs.resize(3);
                        r.runs[0].userCpuSeconds = 0.1;
                        r.runs[1].userCpuSeconds = 0.1;
                        // Two of the six readings left are doubled, one before a run and one after
                        // another, which puts the 90th percentile at 1.4.
                        r.runs[0].chainNanosecondsPerAdditionBefore = 1.4;
                        r.runs[1].chainNanosecondsPerAdditionAfter = 1.4;
                        r.conditions.processorsUsed[0].governor = "schedutil";
                        r.build.buildType = "Debug";
                        // Besides being the outlier, this run's share falls to 0.495 / 2.0, about
                        // 25 %; the median share is still the 20 % of the other two. The expected
                        // list has no runs-spread, although the times reach from 0.5 to 2 s.
                        r.runs[2].monotonicNanoseconds = 2'000'000'000;
                    },
                    {"busy-machine", "frequency-scaling", "clock-moved", "not-release-build",
                     "too-few-runs", "outliers"}}),
    TestSupport::caseName);

// Keeps order and duplicates, so comparing its result checks how many warnings there are as well
// as which.
std::vector<std::string> codesOf(const std::vector<RunRecord::Warning>& warnings) {
    std::vector<std::string> codes;
    for (const RunRecord::Warning& w : warnings) {
        codes.push_back(w.code);
    }
    return codes;
}

// Pinned with taskset to processor 1 of 8 on a machine whose load average is three times its
// processors: the runs had their processor to themselves.
RunRecord::Record pinnedRecord() {
    RunRecord::Record r = quietRecord();
    // One available processor and an affinity that names it describe the same pinning, and the
    // number agrees with the processor the runs report.
    r.host.processorsAvailable = 1;
    r.conditions.affinity = {1};
    r.conditions.loadAverageStart = Platform::LoadAverage{24.5, 20, 12};
    r.conditions.loadAverageEnd = Platform::LoadAverage{25.1, 21, 13};
    for (auto& run : r.runs) {
        run.userCpuSeconds = 0.4999;
        // Zero is stated outright here, where quietRecord leaves the wait and the stolen time
        // unset.
        run.runQueueWaitNanoseconds = 0;
        run.stealNanoseconds = 0;
    }
    return r;
}

TEST(RecordWarnings, APinnedQuietSeriesOnALoadedMachineIsSilent) {
    EXPECT_EQ(codesOf(RecordWarnings::of(pinnedRecord())), std::vector<std::string>{});
}

// Beside a busy loop on its own processor: half its time on it, half waiting for it.
TEST(RecordWarnings, AHogOnThePinnedProcessorIsNamedWithAdviceThatFits) {
    RunRecord::Record r = pinnedRecord();
    for (auto& run : r.runs) {
        // Of 1 s, 0.501 s is spent on the processor and 0.498 s waiting for it. Both limits are
        // broken, and the two findings must share one warning.
        run.monotonicNanoseconds = 1'000'000'000;
        run.userCpuSeconds = 0.501;
        run.runQueueWaitNanoseconds = 498'000'000;
    }
    const std::vector<RunRecord::Warning> warnings = RecordWarnings::of(r);
    // The assertion stops the test here if the list differs, since the next check reads the first
    // warning.
    ASSERT_EQ(codesOf(warnings), std::vector<std::string>{"busy-machine"});
    // Compares the complete line, with program name, code and closing newline. The series is
    // already pinned, so the advice is to move to another processor.
    EXPECT_EQ(RecordWarnings::line(warnings[0]),
              "velkra: warning (busy-machine): a busy machine: the runs were on a processor only "
              "50.1 % of their time (median; below 95.0 %) and they waited for processor 1 "
              "49.8 % of their time (median run-queue wait; above 5.0 %), so other programs "
              "took part of the time; stop the other program on processor 1, or pin the runs to "
              "another processor that is idle (taskset -c N velkra ..., with an N that top shows "
              "idle)\n");
}

// With copies the one copy's runs were held to one processor, whatever the affinity it was given.
TEST(RecordWarnings, ASeriesWithCopiesIsNotToldToPin) {
    RunRecord::Record r = quietRecord();
    // Makes the host look unpinned, the state in which a series without copies is told to pin. The
    // advice can then differ only because of the copies.
    r.host.processorsAvailable = r.host.processors;
    // An empty set of copies is enough: its presence changes the advice, and it adds no warning of
    // its own.
    r.copies = RunRecord::Copies{};
    for (auto& run : r.runs) {
        run.runQueueWaitNanoseconds = 100'000'000;
    }
    const std::vector<RunRecord::Warning> busy = RecordWarnings::of(r);
    ASSERT_EQ(codesOf(busy), std::vector<std::string>{"busy-machine"});
    EXPECT_EQ(busy[0].message.find("pin the runs to a quiet processor"), std::string::npos)
        << busy[0].message;
    EXPECT_NE(busy[0].message.find("stop the other program on processor 1"), std::string::npos)
        << busy[0].message;
}

TEST(RecordWarnings, AnUnpinnedSeriesIsToldToPinAndStealIsNotBlamedOnPrograms) {
    RunRecord::Record r = quietRecord();
    // With all 8 processors available the runs are not pinned, so advice to pin can be followed.
    r.host.processorsAvailable = r.host.processors;
    for (auto& run : r.runs) {
        // 100 ms of 500 ms is 20 %. The share on the processor stays at 99 %, so the message names
        // the wait alone.
        run.runQueueWaitNanoseconds = 100'000'000;
    }
    const std::vector<RunRecord::Warning> busy = RecordWarnings::of(r);
    ASSERT_EQ(codesOf(busy), std::vector<std::string>{"busy-machine"});
    EXPECT_NE(busy[0].message.find("a busy machine: the runs waited for processor 1 20.0 % of "
                                   "their time (median run-queue wait; above 5.0 %), so other "
                                   "programs took part of the time; close other programs, or pin "
                                   "the runs to a quiet processor"),
              std::string::npos)
        << busy[0].message;
    // The second half starts from the pinned record, whose run-queue wait is zero, so that 50 ms
    // stolen of 500 ms is the sole finding.
    RunRecord::Record stolen = pinnedRecord();
    for (auto& run : stolen.runs) {
        run.stealNanoseconds = 50'000'000;
    }
    const std::vector<RunRecord::Warning> steal = RecordWarnings::of(stolen);
    ASSERT_EQ(codesOf(steal), std::vector<std::string>{"busy-machine"});
    EXPECT_NE(steal[0].message.find("the hypervisor gave 10.0 % of processor 1's time"),
              std::string::npos)
        << steal[0].message;
    EXPECT_EQ(steal[0].message.find("pin the runs"), std::string::npos) << steal[0].message;
}

TEST(RecordWarnings, TheClockMovedByMostReadingsAndTheAdviceCanBeFollowed) {
    RunRecord::Record r = pinnedRecord();
    // Runs 5 to 8 give half of the sixteen readings, so the median lies midway at 0.75 and the
    // spread is 0.10 / 0.75 = 13.3 %.
    for (std::size_t i = 4; i < r.runs.size(); ++i) {
        r.runs[i].chainNanosecondsPerAdditionBefore = 0.80;
        r.runs[i].chainNanosecondsPerAdditionAfter = 0.80;
    }
    const std::vector<RunRecord::Warning> warnings = RecordWarnings::of(r);
    ASSERT_EQ(codesOf(warnings), std::vector<std::string>{"clock-moved"});
    EXPECT_NE(warnings[0].message.find("spread by 13.3 % between the 10th and 90th percentile"),
              std::string::npos)
        << warnings[0].message;
    EXPECT_EQ(warnings[0].message.find("chain units"), std::string::npos) << warnings[0].message;
    EXPECT_EQ(warnings[0].message.find("pin the runs"), std::string::npos) << warnings[0].message;
}

TEST(RecordWarnings, ASanitizerBuildIsBlamedOnItsFlags) {
    RunRecord::Record r = quietRecord();
    r.build.buildType = "RelWithDebInfo";
    // Holds a second flag with "sanitize" in it, which the message must leave out: it quotes the
    // one that turns the sanitizers on.
    r.build.flags = "-fsanitize=address,undefined -fno-sanitize-recover=all -O1 -g1 -DNDEBUG";
    const std::vector<RunRecord::Warning> warnings = RecordWarnings::of(r);
    ASSERT_EQ(codesOf(warnings), std::vector<std::string>{"not-release-build"});
    EXPECT_EQ(warnings[0].message,
              "this build was made with -fsanitize=address,undefined, which no release build "
              "has, so its times say little of the release's; build with the default preset");
    // With both causes present there is still one message, and it names the flags and the build
    // type together.
    r.build.buildType = "Debug";
    EXPECT_NE(RecordWarnings::of(r)[0].message.find(
                  "made with -fsanitize=address,undefined, as a Debug build,"),
              std::string::npos);
}

TEST(RecordWarnings, SayWhichRunsLayFarOut) {
    RunRecord::Record r = quietRecord();
    // Indices 4 and 6 are runs 5 and 7 in the message, which counts from one. The median stays at
    // 500 ms, so 910 ms is 82 % away, the larger of the two distances. Two low processor shares
    // among eight leave the median share at 99 %.
    r.runs[4].monotonicNanoseconds = 900'000'000;
    r.runs[6].monotonicNanoseconds = 910'000'000;
    const std::vector<RunRecord::Warning> warnings = RecordWarnings::of(r);
    ASSERT_EQ(codesOf(warnings), std::vector<std::string>{"outliers"});
    EXPECT_NE(warnings[0].message.find("runs 5 and 7 lay far out"), std::string::npos)
        << warnings[0].message;
    EXPECT_NE(warnings[0].message.find("up to 82.0 % from the median"), std::string::npos)
        << warnings[0].message;
    // quietRecord may use 4 of the 8 processors: pinned, it is never told to pin.
    EXPECT_EQ(warnings[0].message.find("pin the runs"), std::string::npos) << warnings[0].message;
    // The same outliers on an unpinned host: only now does the advice to pin appear.
    r.host.processorsAvailable = r.host.processors;
    EXPECT_NE(RecordWarnings::of(r)[0].message.find("pin the runs to a quiet processor"),
              std::string::npos);
}

}  // namespace
