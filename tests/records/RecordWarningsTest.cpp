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
    RunRecord::Record r;
    r.build = {"1.0.0", "GCC", "12.2.0", "Release", "-O2 -DNDEBUG -ffp-contract=off", "x86_64"};
    r.host = {"CPU", 8, 4, "Linux", "#1", "x86_64", "glibc 2.36"};
    for (int i = 0; i < 8; ++i) {
        RunRecord::Run run;
        run.monotonicNanoseconds = 500'000'000;
        run.userCpuSeconds = 0.495;
        run.processorAtStart = run.processorAtEnd = 1;
        run.chainNanosecondsPerAdditionBefore = run.chainNanosecondsPerAdditionAfter = 0.70;
        r.runs.push_back(run);
    }
    r.conditions.loadAverageStart = Platform::LoadAverage{0.5, 0.5, 0.5};
    r.conditions.loadAverageEnd = Platform::LoadAverage{1.5, 0.6, 0.5};
    r.conditions.processorsUsed = {{1, "intel_pstate", "performance", {}, {}, {}}};
    return r;
}

struct WarningCase : TestSupport::NamedCase {
    std::function<void(RunRecord::Record&)> change;
    std::vector<std::string> codes;
};

class RecordWarningsOf : public ::testing::TestWithParam<WarningCase> {};

TEST_P(RecordWarningsOf, GiveEachConditionItsCode) {
    RunRecord::Record r = quietRecord();
    GetParam().change(r);
    std::vector<std::string> codes;
    for (const RunRecord::Warning& w : RecordWarnings::of(r)) {
        codes.push_back(w.code);
        EXPECT_FALSE(w.message.empty());
    }
    EXPECT_EQ(codes, GetParam().codes);
}

using R = RunRecord::Record;

INSTANTIATE_TEST_SUITE_P(
    Conditions, RecordWarningsOf,
    ::testing::Values(
        WarningCase{"Quiet", [](R&) {}, {}},
        WarningCase{"OffTheProcessor",
                    [](R& r) {
                        for (auto& run : r.runs) {
                            run.userCpuSeconds = 0.47;  // 94 %
                        }
                    },
                    {"busy-machine"}},
        WarningCase{"AtTheShareThreshold",
                    [](R& r) {
                        for (auto& run : r.runs) {
                            run.userCpuSeconds = 0.4;
                            run.systemCpuSeconds = 0.075;  // 95 %
                        }
                    },
                    {}},
        WarningCase{"LoadedAtTheStart",
                    [](R& r) {
                        r.conditions.loadAverageStart = Platform::LoadAverage{4, 1, 1};
                    },
                    {"busy-machine"}},
        // By the end the runs themselves add up to one to the load.
        WarningCase{"RunsOwnLoadAtTheEnd",
                    [](R& r) {
                        r.conditions.loadAverageEnd = Platform::LoadAverage{4.9, 1, 1};
                    },
                    {}},
        WarningCase{"LoadedAtTheEnd",
                    [](R& r) {
                        r.conditions.loadAverageEnd = Platform::LoadAverage{5, 1, 1};
                    },
                    {"busy-machine"}},
        WarningCase{"NoLoadKnown",
                    [](R& r) { r.conditions.loadAverageStart = r.conditions.loadAverageEnd = {}; },
                    {}},
        WarningCase{"Powersave",
                    [](R& r) { r.conditions.processorsUsed[0].governor = "powersave"; },
                    {"frequency-scaling"}},
        WarningCase{
            "NoGovernorKnown", [](R& r) { r.conditions.processorsUsed[0].governor.reset(); }, {}},
        // 0.70 to 0.78 ns is 11 % of the median 0.70; 0.76 is 8.6 %.
        WarningCase{"ClockMoved",
                    [](R& r) { r.runs[3].chainNanosecondsPerAdditionAfter = 0.78; },
                    {"clock-moved"}},
        WarningCase{"ClockMovedLittle",
                    [](R& r) { r.runs[3].chainNanosecondsPerAdditionAfter = 0.76; },
                    {}},
        WarningCase{"NoChain",
                    [](R& r) {
                        for (auto& run : r.runs) {
                            run.chainNanosecondsPerAdditionBefore.reset();
                            run.chainNanosecondsPerAdditionAfter.reset();
                        }
                    },
                    {}},
        WarningCase{"DebugBuild", [](R& r) { r.build.buildType = "Debug"; }, {"not-release-build"}},
        WarningCase{"Sanitizers",
                    [](R& r) {
                        r.build.buildType = "RelWithDebInfo";
                        r.build.flags = "-fsanitize=address,undefined -O2 -g";
                    },
                    {"not-release-build"}},
        WarningCase{"OptimisedWithDebugInformation",
                    [](R& r) { r.build.buildType = "RelWithDebInfo"; },
                    {}},
        WarningCase{"FiveRuns", [](R& r) { r.runs.resize(5); }, {"too-few-runs"}},
        WarningCase{"SixRuns", [](R& r) { r.runs.resize(6); }, {}},
        WarningCase{"AnOutlier",
                    [](R& r) {
                        r.runs[2].monotonicNanoseconds = 900'000'000;
                        r.runs[2].userCpuSeconds = 0.89;
                    },
                    {"outliers"}},
        // Several at once, in their fixed order.
        WarningCase{"Everything",
                    [](R& r) {
                        r.runs.resize(3);
                        r.runs[0].userCpuSeconds = 0.1;
                        r.runs[1].userCpuSeconds = 0.1;
                        r.runs[0].chainNanosecondsPerAdditionBefore = 1.4;
                        r.conditions.processorsUsed[0].governor = "schedutil";
                        r.build.buildType = "Debug";
                        r.runs[2].monotonicNanoseconds = 2'000'000'000;
                    },
                    {"busy-machine", "frequency-scaling", "clock-moved", "not-release-build",
                     "too-few-runs", "outliers"}}),
    TestSupport::caseName);

TEST(RecordWarnings, SayWhatWasFoundAndWhatToDo) {
    RunRecord::Record r = quietRecord();
    r.host.processorsAvailable = 1;
    r.conditions.loadAverageStart = Platform::LoadAverage{7.75, 7, 4.5};
    r.runs[4].monotonicNanoseconds = 900'000'000;
    r.runs[6].monotonicNanoseconds = 910'000'000;
    const std::vector<RunRecord::Warning> warnings = RecordWarnings::of(r);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(RecordWarnings::line(warnings[0]),
              "velkra: warning (busy-machine): a busy machine: the load average was 7.75 at the "
              "start, with 1 processor available, so other programs may have taken part of the "
              "time; close other programs, or pin the runs to a quiet processor (taskset -c N "
              "velkra ...)\n");
    EXPECT_NE(warnings[1].message.find("runs 5 and 7 lay far out"), std::string::npos)
        << warnings[1].message;
}

}  // namespace
