// A series of repeated runs as an object, and the loop of its runs, written once for the program's
// series and the tests' watched ones. Each run's timed phase is `timedPhase(watch)`, where `watch`
// answers an ending signal within a pass: the program's runs the driver's timed phase with it; a
// test's may first disturb a pass or raise a signal in it (bench/RepeatedRunsTesting.h). Only
// bench/RepeatedRuns.cpp and that test source include this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/BenchmarkDriver.h"
#include "bench/CommandLine.h"
#include "bench/CopyRounds.h"
#include "bench/KernelDigest.h"
#include "bench/Program.h"
#include "bench/ProgramState.h"
#include "bench/ProgressLine.h"
#include "bench/RepeatedRuns.h"
#include "bench/ResultText.h"
#include "platform/LinuxMonotonicClock.h"
#include "platform/MonotonicClock.h"
#include "platform/RunProbe.h"
#include "platform/SchedulerEvidence.h"
#include "records/RunRecord.h"
#include "runtime/Startup.h"

namespace RepeatedRuns::detail {

// The runs of measure(), each timed phase made by calling `timedPhase()`.
template <class TimedPhase>
Outcome measure(std::uint32_t total, Platform::MonotonicClock& clock, Platform::RunProbe& probe,
                const BeforeRun& beforeRun, TimedPhase timedPhase) {
    Outcome outcome;
    for (std::size_t i = 0; i < total; ++i) {
        if (beforeRun) {
            beforeRun(i, outcome.runs);
        }
        RunRecord::Run run;
        run.chainNanosecondsPerAdditionBefore = probe.chainNanosecondsPerAddition();
        ProgramState::enterStartingState();
        const Platform::SchedulerEvidence::Reading scheduledBefore = probe.scheduler();
        const Platform::ProcessUsage before = probe.usage();
        run.processorAtStart = probe.processor();
        const std::uint64_t start = clock.nanoseconds();
        timedPhase();
        const std::uint64_t stop = clock.nanoseconds();
        run.processorAtEnd = probe.processor();
        const Platform::ProcessUsage after = probe.usage();
        const Platform::SchedulerEvidence::Reading scheduledAfter = probe.scheduler();
        run.chainNanosecondsPerAdditionAfter = probe.chainNanosecondsPerAddition();
        run.result = ProgramState::elapsedSeconds.get();
        run.resultText = ResultText::of(run.result);
        run.monotonicNanoseconds = stop - start;
        run.kernelStateDigest = KernelDigest::ofState();
        run.userCpuSeconds = after.userCpuSeconds - before.userCpuSeconds;
        run.systemCpuSeconds = after.systemCpuSeconds - before.systemCpuSeconds;
        run.involuntaryContextSwitches =
            after.involuntaryContextSwitches - before.involuntaryContextSwitches;
        run.runQueueWaitNanoseconds =
            Platform::SchedulerEvidence::runQueueWaitNanoseconds(scheduledBefore, scheduledAfter);
        std::vector<unsigned> used;
        for (const std::optional<unsigned>& processor :
             {run.processorAtStart, run.processorAtEnd}) {
            if (processor) {
                used.push_back(*processor);
            }
        }
        run.stealNanoseconds =
            Platform::SchedulerEvidence::stealNanoseconds(scheduledBefore, scheduledAfter, used);
        outcome.runs.push_back(run);
        if (outcome.runs.back().kernelStateDigest != outcome.runs.front().kernelStateDigest) {
            outcome.differentRun = i;
            break;
        }
    }
    return outcome;
}

// One series from its first run to the end of the process: what it was asked for, the clock and
// the probe that time it, the record it fills and the progress line it shows. Its state is touched
// from ordinary code alone; a signal handler only notes the signal (Platform::Signals), which the
// series takes before each run and at the start of every pass.
class Series {
public:
    Series(const CommandLine::RunOptions& options, Platform::MonotonicClock& clock,
           Platform::RunProbe& probe, CommandLine::CopyProcessors copies = {});
    Series(const Series&) = delete;
    Series& operator=(const Series&) = delete;

    // The main flow: the banner, the runs, the record and the end. Never returns.
    template <class TimedPhase>
    [[noreturn]] void run(TimedPhase timedPhase) {
        begin();
        const BenchmarkDriver::PassWatch watch = [this] { answerSignal(); };
        const Outcome outcome = measure(
            options_.warmup + options_.runs, clock_, probe_,
            [this](std::size_t i, const std::vector<RunRecord::Run>& done) { beforeRun(i, done); },
            [&timedPhase, &watch] { timedPhase(watch); });
        if (!copies_.processors.empty() && !outcome.differentRun) {
            // A copy measures its runs as the one copy does, without the watch: the parent
            // answers the signals for every copy.
            measured_ = &outcome.runs;
            runCopies(outcome, [this, &timedPhase] {
                return measure(1, clock_, probe_, {},
                               [&timedPhase] { timedPhase(BenchmarkDriver::PassWatch{}); })
                    .runs.front();
            });
        }
        finish(outcome);
    }

private:
    // The record's description of the build, the host and the start; the banner; the ending
    // signals held.
    void begin();
    // Before run `i`: a signal noted so far is answered, then the progress line shows the run.
    void beforeRun(std::size_t i, const std::vector<RunRecord::Run>& done);
    // A signal noted since the last look ends the series, with the record of the runs counted.
    void answerSignal();
    // After the runs: the record written, or the different work reported; the end of the process.
    [[noreturn]] void finish(const Outcome& outcome);
    // The rounds of copies after the one copy's runs; returns when every round is made, and ends
    // the process otherwise (a signal, a copy that died or did different work).
    void runCopies(const Outcome& outcome, const CopyRounds::MeasureRun& measureRun);
    // The rounds counted so far into the record.
    void keepRounds(const std::vector<std::vector<RunRecord::Run>>& rounds);
    // The rounds of copies ended early: a signal noted by then is answered, the ending begun, the
    // one copy's counted runs kept in a record marked incomplete, its end described and its
    // warnings said.
    void keepOneCopysRuns(const Outcome& outcome);
    // The record written; a signal noted meanwhile is answered; then the end with `status`.
    [[noreturn]] void deliverAndEnd(int status);

    std::string progressText(std::size_t run, const std::vector<RunRecord::Run>& done) const;
    std::string runName(std::size_t run) const;

    const CommandLine::RunOptions options_;
    const CommandLine::CopyProcessors copies_;
    Platform::MonotonicClock& clock_;
    Platform::RunProbe& probe_;
    const bool showProgress_;
    RunRecord::Record record_;
    const std::vector<RunRecord::Run>* measured_ = nullptr;  // every run made so far
    ProgressLine progress_;
    bool delivered_ = false;  // the record went out, or tried to
};

// Before any start-up step: every handler in place, then the record's destination taken. 0 when it
// is; ExitStatus::refused, after saying why on standard error, when it is not.
int takeDestination(const CommandLine::RunOptions& options);

// The processors of --copies, each one tried: `problem` says why they cannot be had (more copies
// than processors, one the process may not be bound to). Nothing for a series without copies.
CommandLine::CopyProcessors copyProcessors(const CommandLine::RunOptions& options);

// The unattended devices, the screen shown to no one.
void installDevices();

// RepeatedRuns::start with `timedPhase(watch)` as each run's timed phase.
template <class TimedPhase>
int start(const CommandLine::RunOptions& options, TimedPhase timedPhase) {
    CommandLine::CopyProcessors copies = copyProcessors(options);
    if (!copies.problem.empty()) {
        return CommandLine::answer({CommandLine::Action::misuse, {}, {}, copies.problem}, stdout,
                                   stderr);
    }
    if (const int refused = takeDestination(options); refused != 0) {
        return refused;
    }
    // The main flow never returns, so what it uses lives in this frame until the process ends.
    Platform::LinuxMonotonicClock clock;
    Platform::LinuxRunProbe probe(clock);
    Series series(options, clock, probe, std::move(copies));
    installDevices();
    Runtime::startProgram([&series, &timedPhase] { series.run(timedPhase); },
                          Program::standardStartupSteps());
}

}  // namespace RepeatedRuns::detail
