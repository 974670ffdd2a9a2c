// The runs, the progress line and the end. The monotonic readings sit right outside the timed
// phase's own two readings of the time of day, so both clocks time the same work.
#include "bench/RepeatedRuns.h"

#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "bench/BenchmarkDriver.h"
#include "bench/KernelDigest.h"
#include "bench/Program.h"
#include "bench/ProgramState.h"
#include "bench/ProgressLine.h"
#include "bench/RecordWarnings.h"
#include "bench/RunStatistics.h"
#include "bench/UnattendedDevices.h"
#include "errors/ExitStatus.h"
#include "platform/HostConditions.h"
#include "platform/HostDescription.h"
#include "platform/LinuxMonotonicClock.h"
#include "platform/LinuxProcess.h"
#include "platform/Platform.h"
#include "platform/ResultFile.h"
#include "platform/ShownText.h"
#include "platform/Signals.h"
#include "runtime/ProgramEnd.h"
#include "runtime/Startup.h"

namespace RepeatedRuns {

namespace {

struct Configuration {
    CommandLine::RunOptions options;
    Platform::MonotonicClock* clock = nullptr;
    Platform::RunProbe* probe = nullptr;
    bool showProgress = false;
    TimedPhase timedPhase = nullptr;
};

Configuration configuration;

void writeError(const std::string& text) {
    Platform::process().writeError(text.data(), text.size());
}

std::string progressText(std::size_t run, const std::vector<RunRecord::Run>& done) {
    const std::uint32_t warmup = configuration.options.warmup;
    if (run < warmup) {
        return "velkra: warm-up run " + std::to_string(run + 1) + " of " + std::to_string(warmup);
    }
    std::string text = "velkra: run " + std::to_string(run - warmup + 1) + " of " +
                       std::to_string(configuration.options.runs);
    if (run > warmup) {
        std::vector<double> seconds;
        for (std::size_t i = warmup; i < done.size(); ++i) {
            seconds.push_back(static_cast<double>(done[i].monotonicNanoseconds) / 1e9);
        }
        char median[32];
        std::snprintf(median, sizeof median, "%.4f", RunStatistics::summarise(seconds).median);
        text += ", median so far " + std::string(median) + " s";
    }
    return text;
}

std::string runName(std::size_t run) {
    const std::uint32_t warmup = configuration.options.warmup;
    return run < warmup ? "warm-up run " + std::to_string(run + 1)
                        : "run " + std::to_string(run - warmup + 1);
}

// The process's end runs the restore stack, which removes an unfinished results file.
[[noreturn]] void end(int status) {
    Platform::process().exit(status);
    std::_Exit(status);
}

}  // namespace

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
        const Platform::ProcessUsage before = probe.usage();
        run.processorAtStart = probe.processor();
        const std::uint64_t start = clock.nanoseconds();
        timedPhase();
        const std::uint64_t stop = clock.nanoseconds();
        run.processorAtEnd = probe.processor();
        const Platform::ProcessUsage after = probe.usage();
        run.chainNanosecondsPerAdditionAfter = probe.chainNanosecondsPerAddition();
        run.result = ProgramState::elapsedSeconds.get();
        run.monotonicNanoseconds = stop - start;
        run.kernelStateDigest = KernelDigest::ofState();
        run.userCpuSeconds = after.userCpuSeconds - before.userCpuSeconds;
        run.systemCpuSeconds = after.systemCpuSeconds - before.systemCpuSeconds;
        run.involuntaryContextSwitches =
            after.involuntaryContextSwitches - before.involuntaryContextSwitches;
        outcome.runs.push_back(run);
        if (outcome.runs.back().kernelStateDigest != outcome.runs.front().kernelStateDigest) {
            outcome.differentRun = i;
            break;
        }
    }
    return outcome;
}

namespace {

// The load at the end, and the frequency scaling of every processor a counted run started or
// ended on, read once the runs are over.
void describeTheEnd(RunRecord::Record& record) {
    record.conditions.loadAverageEnd = Platform::loadAverageFrom(&Platform::readSystemFile);
    std::set<unsigned> used;
    for (const RunRecord::Run& run : record.runs) {
        for (const std::optional<unsigned>& p : {run.processorAtStart, run.processorAtEnd}) {
            if (p) {
                used.insert(*p);
            }
        }
    }
    for (const unsigned processor : used) {
        record.conditions.processorsUsed.push_back(
            Platform::frequencyOf(processor, &Platform::readSystemFile));
    }
}

// What may make the times untrustworthy is said before the record, on standard error.
void sayWarnings(const RunRecord::Record& record) {
    for (const RunRecord::Warning& warning : RecordWarnings::of(record)) {
        writeError(RecordWarnings::line(warning));
    }
}

// The series as it goes, for the answer to a signal in the middle of a run.
struct Series {
    RunRecord::Record record;
    const std::vector<RunRecord::Run>* measured = nullptr;  // every run made so far
    ProgressLine progress;
    bool delivered = false;  // the record went out, or tried to
};

Series series;

// Where the record goes, as a message names it.
std::string destinationText() {
    const std::string& output = configuration.options.output;
    return output.empty() || output == "-" ? "to standard output"
                                           : "'" + Platform::ShownText::of(output) + "'";
}

std::string refusalText(const Platform::ResultFile::Refusal& refusal) {
    std::string text = refusal.reason;
    if (!refusal.about.empty()) {
        text += " '" + Platform::ShownText::of(refusal.about) + "'" + refusal.rest;
    }
    return text;
}

// Writes the record where it goes. When that fails only now, the measurements are kept all the
// same: the whole record goes to standard output, or to standard error when standard output is
// what failed, and one line says where it could not go and why. False then.
bool deliver(const RunRecord::Record& record) {
    const std::string text = RunRecord::render(record, configuration.options.format);
    const std::string failure = Platform::ResultFile::commit(text);
    if (failure.empty()) {
        return true;
    }
    const int failed = Platform::ResultFile::descriptor();
    std::string keptOn;
    if (failed != STDOUT_FILENO && Platform::writeAll(STDOUT_FILENO, text.data(), text.size())) {
        keptOn = "standard output";
    } else if (failed != STDERR_FILENO &&
               Platform::writeAll(STDERR_FILENO, text.data(), text.size())) {
        keptOn = "standard error";
    }
    writeError("velkra: cannot write " + destinationText() + ": " + failure +
               (keptOn.empty() ? "" : "; the record is on " + keptOn) + "\n");
    return false;
}

const char* signalName(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

// A signal noted since the last look ends the series. The runs counted by then are written,
// marked incomplete, the way a whole series is; before the first one nothing is. Then the process
// ends by the signal, as it would have at once.
void answerSignal() {
    const int signal = Platform::Signals::endingSignal();
    if (signal == 0) {
        return;
    }
    const std::size_t warmup = configuration.options.warmup;
    const std::vector<RunRecord::Run>& measured = *series.measured;
    if (!series.delivered && measured.size() > warmup) {
        series.delivered = true;
        RunRecord::Record& record = series.record;
        record.runs.assign(measured.begin() + static_cast<std::ptrdiff_t>(warmup), measured.end());
        record.complete = record.runs.size() == record.runsRequested;
        record.interruptedBy = record.complete ? "" : signalName(signal);
        series.progress.clear();
        describeTheEnd(record);
        sayWarnings(record);
        if (!record.complete) {
            writeError(std::string("velkra: ") + signalName(signal) + " after " +
                       std::to_string(record.runs.size()) + " of " +
                       std::to_string(record.runsRequested) +
                       " runs; the record holds the runs made\n");
        }
        deliver(record);
    }
    Platform::Signals::endBy(signal);
}

[[noreturn]] void run() {
    const CommandLine::RunOptions& options = configuration.options;
    RunRecord::Record& record = series.record;
    record.build = BuildDescription::ofThisProgram();
    record.host = Platform::describeHost();
    record.started = Platform::utcTimestamp();
    record.warmupRuns = options.warmup;
    record.runsRequested = options.runs;
    record.monotonicResolutionNanoseconds = configuration.clock->resolutionNanoseconds();
    record.label = options.label;
    record.conditions = Platform::hostConditionsAtStart(&Platform::readSystemFile);

    BenchmarkDriver::showBanner();
    Platform::Signals::holdEndingSignals(true);
    BenchmarkDriver::setPassWatch(&answerSignal);
    const Outcome outcome = measure(
        options.warmup + options.runs, *configuration.clock, *configuration.probe,
        [&](std::size_t i, const std::vector<RunRecord::Run>& done) {
            series.measured = &done;
            answerSignal();
            if (configuration.showProgress) {
                series.progress.show(progressText(i, done));
            }
        },
        configuration.timedPhase);
    BenchmarkDriver::setPassWatch(nullptr);
    series.measured = &outcome.runs;
    series.progress.clear();

    if (outcome.differentRun) {
        const std::size_t i = *outcome.differentRun;
        writeError("velkra: internal error: " + runName(i) + " did not do the same work as " +
                   runName(0) + " (kernel state digest " +
                   KernelDigest::hex(outcome.runs[i].kernelStateDigest) + ", not " +
                   KernelDigest::hex(outcome.runs[0].kernelStateDigest) + ")\n");
        end(ExitStatus::differentWork);
    }
    // A signal during the last run or the writing ends the process once the record is out.
    answerSignal();
    Platform::Signals::beginEnding();
    record.runs.assign(outcome.runs.begin() + static_cast<std::ptrdiff_t>(options.warmup),
                       outcome.runs.end());
    describeTheEnd(record);
    sayWarnings(record);
    const bool delivered = deliver(record);
    series.delivered = true;
    // From here a signal ends the process at once; one noted before is answered now.
    Platform::Signals::holdEndingSignals(false);
    answerSignal();
    if (!delivered) {
        end(ExitStatus::error);
    }
    Runtime::endProgram();
}

}  // namespace

int start(const CommandLine::RunOptions& options, TimedPhase timedPhase) {
    configuration.options = options;
    // The handlers come before the temporary, and no signal can come between its making and the
    // registering of its removal: a signal at any moment of the start-up leaves no temporary.
    Platform::Signals::installFatalHandlers();
    Platform::Signals::interruptEndsTheProcess();
    Platform::ResultFile::Refusal refusal;
    {
        const Platform::Signals::EndingDeferred deferred;
        refusal = Platform::ResultFile::prepare(options.output.empty() ? "-" : options.output);
    }
    if (refusal) {
        const std::string text =
            "velkra: cannot write " + destinationText() + ": " + refusalText(refusal) + "\n";
        std::fputs(text.c_str(), stderr);
        return ExitStatus::refused;
    }
    static Platform::LinuxMonotonicClock clock;
    static Platform::LinuxRunProbe probe(clock);
    configuration = {options, &clock, &probe, ::isatty(STDERR_FILENO) == 1, timedPhase};
    Platform::installUnattendedLinuxDevices(Platform::UnattendedProcess::Output::screenOnly, {});
    Runtime::startProgram(&run, Program::standardStartupSteps());
}

}  // namespace RepeatedRuns
