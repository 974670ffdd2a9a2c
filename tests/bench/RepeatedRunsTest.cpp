// Repeated runs in-process, on the headless grid with scripted clocks: each run is timed by both
// clocks around its own timed phase, starts from the starting state (so the digests agree), and a
// run that computes a different state stops the runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchmarkDriver.h"
#include "bench/BenchmarkDriverTesting.h"
#include "bench/ProgramState.h"
#include "bench/RepeatedRuns.h"
#include "bench/RepeatedRunsTesting.h"
#include "console/Console.h"
#include "console/ConsoleTesting.h"
#include "display/GridVideo.h"
#include "numeric/RandomTesting.h"
#include "platform/MonotonicClock.h"
#include "platform/Platform.h"
#include "platform/RunProbe.h"
#include "support/DisturbedRun.h"
#include "support/FakeProcess.h"
#include "support/ScriptedClock.h"

namespace {

using TestSupport::ScriptedClock;

class ScriptedMonotonicClock final : public Platform::MonotonicClock {
public:
    explicit ScriptedMonotonicClock(std::vector<std::uint64_t> readings)
        : readings_(std::move(readings)) {}
    std::uint64_t nanoseconds() override { return readings_.at(next_++); }
    std::uint64_t resolutionNanoseconds() override { return 1; }
    std::size_t readings() const { return next_; }

private:
    std::vector<std::uint64_t> readings_;
    std::size_t next_ = 0;
};

// The probe's readings in the order they are taken, each call logged.
class ScriptedRunProbe final : public Platform::RunProbe {
public:
    Platform::ProcessUsage usage() override {
        log += "usage ";
        return usages.at(nextUsage++);
    }
    std::optional<unsigned> processor() override {
        log += "processor ";
        return processors.at(nextProcessor++);
    }
    std::optional<double> chainNanosecondsPerAddition() override {
        log += "chain ";
        return chains.at(nextChain++);
    }
    // No scripted readings: a probe that cannot see the scheduler.
    Platform::SchedulerEvidence::Reading scheduler() override {
        log += "scheduler ";
        return schedules.empty() ? Platform::SchedulerEvidence::Reading{}
                                 : schedules.at(nextSchedule++);
    }

    std::vector<Platform::ProcessUsage> usages;
    std::vector<std::optional<unsigned>> processors;
    std::vector<std::optional<double>> chains;
    std::vector<Platform::SchedulerEvidence::Reading> schedules;
    std::string log;

private:
    std::size_t nextUsage = 0;
    std::size_t nextProcessor = 0;
    std::size_t nextChain = 0;
    std::size_t nextSchedule = 0;
};

class RepeatedRunsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Console::resetForTest();
        Platform::Devices devices;
        devices.video = &grid;
        devices.process = &process;
        devices.clock = &timeOfDay;
        previous_ = Platform::install(devices);
        Console::startHook();
        BenchmarkDriver::showBanner();
        TestSupport::runsBegun = 0;
    }
    void TearDown() override {
        Platform::install(previous_);
        Console::resetForTest();
        ProgramState::clearVariables();
    }

    Platform::GridVideo grid;
    TestSupport::FakeProcess process;
    // Two runs: 0.57 s from 10:00:00, then 0.60 s from 10:00:01.
    ScriptedClock timeOfDay{
        {ScriptedClock::parse("10:00:00.00"), ScriptedClock::parse("10:00:00.57"),
         ScriptedClock::parse("10:00:01.00"), ScriptedClock::parse("10:00:01.60")}};
    ScriptedMonotonicClock monotonic{{1'000'000'000, 1'571'000'123, 2'000'000'000, 2'600'400'000}};
    ScriptedRunProbe probe;

private:
    Platform::Devices previous_;
};

TEST_F(RepeatedRunsTest, TimeEveryRunByBothClocksFromTheSameStartingState) {
    std::vector<std::size_t> announced;
    // The state the first run leaves behind must not carry into the second.
    Numeric::randomState().value = 0x123456;
    // The totals grow from run to run; each run keeps its own share.
    probe.usages = {{1.0, 0.1, 5}, {1.5, 0.12, 9}, {1.5, 0.12, 9}, {2.0, 0.2, 9}};
    probe.processors = {3, 3, 3, std::nullopt};
    probe.chains = {0.70, 0.72, 0.75, std::nullopt};
    // Processor 3 had 2 ticks stolen in the first run, processor 5 (never used) 7; the second
    // run's wait is unknown afterwards.
    probe.schedules = {{1000, {{3, 10, 0}, {5, 0, 0}}, 100},
                       {51'000, {{3, 12, 0}, {5, 7, 0}}, 100},
                       {51'000, {{3, 12, 0}}, 100},
                       {std::nullopt, {{3, 12, 0}}, 100}};
    const RepeatedRuns::Outcome outcome = RepeatedRuns::measure(
        2, monotonic, probe, [&](std::size_t run, const std::vector<RunRecord::Run>& done) {
            EXPECT_EQ(done.size(), run);
            announced.push_back(run);
        });
    EXPECT_FALSE(outcome.differentRun.has_value());
    ASSERT_EQ(outcome.runs.size(), 2u);
    EXPECT_EQ(announced, (std::vector<std::size_t>{0, 1}));
    // Near 36000 s a Single steps by 2^-8: 36000.57 reads as 36000.5703125, 36001.6 as 36001.6015625.
    EXPECT_EQ(outcome.runs[0].resultText, ".5703125");
    EXPECT_EQ(outcome.runs[1].resultText, ".6015625");
    EXPECT_EQ(outcome.runs[0].monotonicNanoseconds, 571'000'123u);
    EXPECT_EQ(outcome.runs[1].monotonicNanoseconds, 600'400'000u);
    EXPECT_EQ(outcome.runs[0].kernelStateDigest, outcome.runs[1].kernelStateDigest);
    EXPECT_EQ(monotonic.readings(), 4u);
    // The chain outermost, then the scheduler, the usage, the processor and the clock innermost.
    EXPECT_EQ(probe.log,
              "chain scheduler usage processor processor usage scheduler chain chain scheduler "
              "usage processor processor usage scheduler chain ");
    const RunRecord::Run& first = outcome.runs[0];
    EXPECT_DOUBLE_EQ(first.userCpuSeconds, 0.5);
    EXPECT_DOUBLE_EQ(first.systemCpuSeconds, 0.02);
    EXPECT_EQ(first.involuntaryContextSwitches, 4);
    EXPECT_EQ(first.processorAtStart, 3u);
    EXPECT_EQ(first.processorAtEnd, 3u);
    EXPECT_EQ(first.chainNanosecondsPerAdditionBefore, 0.70);
    EXPECT_EQ(first.chainNanosecondsPerAdditionAfter, 0.72);
    EXPECT_EQ(first.runQueueWaitNanoseconds, 50'000u);
    EXPECT_EQ(first.stealNanoseconds, 20'000'000u);
    const RunRecord::Run& second = outcome.runs[1];
    EXPECT_DOUBLE_EQ(second.userCpuSeconds, 0.5);
    EXPECT_EQ(second.involuntaryContextSwitches, 0);
    EXPECT_EQ(second.processorAtEnd, std::nullopt);
    EXPECT_EQ(second.chainNanosecondsPerAdditionAfter, std::nullopt);
    EXPECT_EQ(second.runQueueWaitNanoseconds, std::nullopt);
    EXPECT_EQ(second.stealNanoseconds, 0u);
    // The progress lines went to the screen, as in the program's run.
    EXPECT_EQ(grid.rowText(4).substr(0, 17), "Progress:  100 % ");
}

TEST_F(RepeatedRunsTest, StopAtTheFirstRunThatComputesADifferentState) {
    probe.usages.assign(4, {});
    probe.processors.assign(4, 0u);
    probe.chains.assign(4, 0.7);
    const RepeatedRuns::Outcome outcome =
        RepeatedRuns::measure(3, monotonic, probe, {}, &TestSupport::disturbSecondRun);
    ASSERT_TRUE(outcome.differentRun.has_value());
    EXPECT_EQ(*outcome.differentRun, 1u);
    ASSERT_EQ(outcome.runs.size(), 2u);
    EXPECT_NE(outcome.runs[0].kernelStateDigest, outcome.runs[1].kernelStateDigest);
}

}  // namespace
