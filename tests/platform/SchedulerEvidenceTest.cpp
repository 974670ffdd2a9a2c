// The scheduler's evidence from fixtures of /proc: the run-queue wait of schedstat and the steal of
// /proc/stat's processor lines, and none (never a guess) where a text is cut, repeated or garbled.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/SchedulerEvidence.h"

namespace {

namespace Evidence = Platform::SchedulerEvidence;

// Two processors as a KVM guest's /proc/stat gives them, with the lines that follow the processors.
const std::string procStatFixture =
    "cpu  585320 122461 88415 3086730 596 0 5104 73 0 0\n"
    "cpu0 48781 8907 7267 192624 47 0 1712 6 0 0\n"
    "cpu1 46626 6990 7203 197397 39 0 970 5 0 0\n"
    "intr 32513069 0 9 0 0 0 0 0 0 0 0\n"
    "ctxt 66452133\n"
    "btime 1830148476\n";

// Builds a reader that serves a fixed set of files in place of /proc. A path not in the map gives
// std::nullopt, a file that cannot be read, which is not the same as one that is there and empty.
Platform::ReadFile procFiles(const std::map<std::string, std::string>& files) {
    // The map is captured by value because callers pass a temporary, which is gone before a stored
    // reader would be called. The return type is spelt out since the two returns, std::nullopt and
    // a string, would not deduce to one type.
    return [files](const std::string& path) -> std::optional<std::string> {
        const auto it = files.find(path);
        if (it == files.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

TEST(SchedulerEvidenceSchedstat, IsTheThreeFields) {
    const std::optional<Evidence::ThreadSchedule> s =
        Evidence::threadScheduleFrom("85918 2288362 2\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->onProcessorNanoseconds, 85918u);
    EXPECT_EQ(s->runQueueWaitNanoseconds, 2288362u);
    EXPECT_EQ(s->timeslices, 2u);
}

TEST(SchedulerEvidenceSchedstat, IsNoneForAnyOtherText) {
    // In turn: no text, a bare newline, a field too few, a field too many, a sign, a letter stuck
    // to a number, a number above 18446744073709551615, and a second line. One bad field voids the
    // whole text, so the good first field is not reported alone.
    for (const char* bad : {"", "\n", "85918 2288362", "85918 2288362 2 7", "85918 -2288362 2",
                            "85918 2288362x 2", "85918 99999999999999999999 2", "1 2 3\n4 5 6\n"}) {
        EXPECT_EQ(Evidence::threadScheduleFrom(bad), std::nullopt) << '"' << bad << '"';
    }
}

TEST(SchedulerEvidenceProcStat, GivesEachProcessorsStealAndTotalWithoutTheSumLine) {
    const std::vector<Evidence::ProcessorTicks> p = Evidence::processorTicksFrom(procStatFixture);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].processor, 0u);
    EXPECT_EQ(p[0].steal, 6u);
    // Steal, the eighth field, is part of the total, here 259344. The two fields after it are zero
    // in the fixture, so they make no difference to this sum.
    EXPECT_EQ(p[0].total, 48781u + 8907 + 7267 + 192624 + 47 + 0 + 1712 + 6);
    EXPECT_EQ(p[1].processor, 1u);
    EXPECT_EQ(p[1].steal, 5u);
}

TEST(SchedulerEvidenceProcStat, LeavesOutALineThatIsCutOrGarbled) {
    const std::string text =
        "cpu0 1 2 3 4 5 6 7\n"  // no steal: a kernel older than steal
        "cpu1 1 2 3 4 5 6 7 8 9 10\n"
        "cpu2 1 2 3 4 5 6 7 x\n"
        "cpu3 1 2 3 4 5 6 7 18446744073709551615\n"  // the sum overflows
        "cpux 1 2 3 4 5 6 7 8\n"
        "cpu99999999999 1 2 3 4 5 6 7 8\n"
        "cpu4 1 2 3 4 5 6 7 44";  // the last line, cut before its newline
    // A bad line costs only itself: cpu1 and cpu4 survive, in the order of the text. In cpu3 the
    // first seven fields make 28, which cannot be added to the largest 64-bit value.
    const std::vector<Evidence::ProcessorTicks> p = Evidence::processorTicksFrom(text);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].processor, 1u);
    EXPECT_EQ(p[0].steal, 8u);
    EXPECT_EQ(p[1].processor, 4u);
    EXPECT_EQ(p[1].steal, 44u);
}

// With steals of 8 and 900 for cpu0 nothing tells which one holds, so the whole text is dropped,
// the sound cpu1 line included.
TEST(SchedulerEvidenceProcStat, IsNothingWhenAProcessorIsListedTwice) {
    EXPECT_TRUE(Evidence::processorTicksFrom("cpu0 1 2 3 4 5 6 7 8\n"
                                             "cpu1 1 2 3 4 5 6 7 8\n"
                                             "cpu0 1 2 3 4 5 6 7 900\n")
                    .empty());
    EXPECT_TRUE(Evidence::processorTicksFrom("").empty());
}

TEST(SchedulerEvidenceRead, PrefersTheThreadsScheduleAndFallsBackToTheProcesss) {
    const Evidence::Reading thread =
        Evidence::read(procFiles({{"/proc/thread-self/schedstat", "1 700 3\n"},
                                  {"/proc/self/schedstat", "1 900 3\n"},
                                  {"/proc/stat", procStatFixture}}));
    EXPECT_EQ(thread.runQueueWaitNanoseconds, 700u);
    EXPECT_EQ(thread.processors.size(), 2u);
    // No file of the fixture gives a tick rate, so only its sign is checked; the steal difference
    // gives none for a rate of 0.
    EXPECT_GT(thread.ticksPerSecond, 0);
    EXPECT_EQ(
        Evidence::read(procFiles({{"/proc/self/schedstat", "1 900 3\n"}})).runQueueWaitNanoseconds,
        900u);
    const Evidence::Reading none = Evidence::read(procFiles({}));
    EXPECT_EQ(none.runQueueWaitNanoseconds, std::nullopt);
    EXPECT_TRUE(none.processors.empty());
}

// Processors are written {number, steal, total}. The differences below come out right with a total
// of 0, and the default of 100 ticks a second makes one tick 10 ms.
Evidence::Reading reading(std::optional<std::uint64_t> wait,
                          std::vector<Evidence::ProcessorTicks> processors, long hz = 100) {
    return {wait, std::move(processors), hz};
}

TEST(SchedulerEvidenceDifference, IsTheRunQueueWaitBetweenTwoReadings) {
    EXPECT_EQ(Evidence::runQueueWaitNanoseconds(reading(1000, {}), reading(251'000, {})), 250'000u);
    // A counter that went back by 1 gives none; plain unsigned subtraction would wrap to a wait of
    // centuries.
    EXPECT_EQ(Evidence::runQueueWaitNanoseconds(reading(1000, {}), reading(999, {})), std::nullopt);
    EXPECT_EQ(Evidence::runQueueWaitNanoseconds(reading(std::nullopt, {}), reading(1000, {})),
              std::nullopt);
}

TEST(SchedulerEvidenceDifference, IsTheStealOfEachProcessorUsedOnce) {
    const Evidence::Reading before = reading(0, {{2, 10, 0}, {5, 100, 0}});
    const Evidence::Reading after = reading(0, {{2, 13, 0}, {5, 101, 0}});
    // 3 ticks of 10 ms on processor 2; processor 2 named at the start and at the end counts once.
    EXPECT_EQ(Evidence::stealNanoseconds(before, after, {2, 2}), 30'000'000u);
    // 3 ticks on processor 2 and 1 on processor 5 make 4 ticks of 10 ms.
    EXPECT_EQ(Evidence::stealNanoseconds(before, after, {2, 5}), 40'000'000u);
    // At 300 ticks a second one tick is 3333333.3 ns, and the fraction is dropped.
    EXPECT_EQ(Evidence::stealNanoseconds(reading(0, {{2, 10, 0}}, 300),
                                         reading(0, {{2, 11, 0}}, 300), {2}),
              3'333'333u);
}

TEST(SchedulerEvidenceDifference, IsNoneWhereAReadingCannotBeTrusted) {
    const Evidence::Reading before = reading(0, {{2, 10, 0}});
    EXPECT_EQ(Evidence::stealNanoseconds(before, reading(0, {{2, 9, 0}}), {2}), std::nullopt)
        << "steal went back";
    // Processors are matched by number, not by place in the list, so the 19 ticks of processor 3
    // are not taken for those of processor 2.
    EXPECT_EQ(Evidence::stealNanoseconds(before, reading(0, {{3, 19, 0}}), {2}), std::nullopt)
        << "the processor is missing afterwards";
    EXPECT_EQ(Evidence::stealNanoseconds(before, reading(0, {{2, 11, 0}}), {}), std::nullopt)
        << "no processor known";
    // A rate of 0 in the later reading alone is enough for none.
    EXPECT_EQ(Evidence::stealNanoseconds(before, reading(0, {{2, 11, 0}}, 0), {2}), std::nullopt)
        << "no tick";
    // Each processor gains UINT64_MAX ticks: the two cannot be added in 64 bits, and even one
    // would not fit once turned into nanoseconds.
    EXPECT_EQ(
        Evidence::stealNanoseconds(reading(0, {{2, 0, 0}, {3, 0, 0}}),
                                   reading(0, {{2, UINT64_MAX, 0}, {3, UINT64_MAX, 0}}), {2, 3}),
        std::nullopt)
        << "the sum overflows";
}

TEST(SchedulerEvidenceRead, ReadsThisSystem) {
    // Where the kernel keeps schedstat and steal the live reading has them; a later one never
    // counts back.
    const Evidence::Reading first = Evidence::read(Platform::readSystemFile);
    // Read in a statement of its own after the first, so that the order of the two readings is
    // certain.
    const Evidence::Reading second = Evidence::read(Platform::readSystemFile);
    if (first.runQueueWaitNanoseconds) {
        // Checks that there is a value, not how large it is: a difference of 0 passes.
        EXPECT_TRUE(Evidence::runQueueWaitNanoseconds(first, second));
    }
    if (!first.processors.empty()) {
        EXPECT_TRUE(Evidence::stealNanoseconds(first, second, {first.processors[0].processor}));
    }
}

}  // namespace
