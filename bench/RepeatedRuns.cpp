// The runs, the progress line and the end. The monotonic readings sit right outside the timed
// phase's own two readings of the time of day, so both clocks time the same work.
#include "bench/RepeatedRuns.h"

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchmarkDriver.h"
#include "bench/KernelDigest.h"
#include "bench/Program.h"
#include "bench/ProgramState.h"
#include "bench/RunStatistics.h"
#include "errors/ErrorCode.h"
#include "errors/ExitStatus.h"
#include "errors/Raise.h"
#include "platform/HostDescription.h"
#include "platform/LinuxMonotonicClock.h"
#include "platform/Platform.h"
#include "platform/ResultFile.h"
#include "platform/UnattendedDevices.h"
#include "runtime/ProgramEnd.h"
#include "runtime/Startup.h"

namespace RepeatedRuns {

namespace {

struct Configuration {
    CommandLine::RunOptions options;
    Platform::MonotonicClock* clock = nullptr;
    bool showProgress = false;
    TimedPhase timedPhase = nullptr;
};

Configuration configuration;

void writeError(const std::string& text) {
    Platform::process().writeError(text.data(), text.size());
}

// The progress line on standard error, each one written over the last.
class ProgressLine {
public:
    void show(const std::string& text) {
        std::string line = "\r" + text;
        if (text.size() < width_) {
            line.append(width_ - text.size(), ' ');
        }
        width_ = text.size();
        writeError(line);
    }
    void clear() {
        if (width_ > 0) {
            writeError("\r" + std::string(width_, ' ') + "\r");
            width_ = 0;
        }
    }

private:
    std::size_t width_ = 0;
};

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

Outcome measure(std::uint32_t total, Platform::MonotonicClock& clock, const BeforeRun& beforeRun,
                TimedPhase timedPhase) {
    Outcome outcome;
    for (std::size_t i = 0; i < total; ++i) {
        if (beforeRun) {
            beforeRun(i, outcome.runs);
        }
        ProgramState::enterStartingState();
        const std::uint64_t start = clock.nanoseconds();
        timedPhase();
        const std::uint64_t stop = clock.nanoseconds();
        outcome.runs.push_back(
            {ProgramState::elapsedSeconds.get(), stop - start, KernelDigest::ofState()});
        if (outcome.runs.back().kernelStateDigest != outcome.runs.front().kernelStateDigest) {
            outcome.differentRun = i;
            break;
        }
    }
    return outcome;
}

namespace {

[[noreturn]] void run() {
    const CommandLine::RunOptions& options = configuration.options;
    RunRecord::Record record;
    record.build = BuildDescription::ofThisProgram();
    record.host = Platform::describeHost();
    record.started = Platform::utcTimestamp();
    record.warmupRuns = options.warmup;
    record.monotonicResolutionNanoseconds = configuration.clock->resolutionNanoseconds();

    BenchmarkDriver::showBanner();
    ProgressLine progress;
    const Outcome outcome = measure(
        options.warmup + options.runs, *configuration.clock,
        [&](std::size_t i, const std::vector<RunRecord::Run>& done) {
            if (configuration.showProgress) {
                progress.show(progressText(i, done));
            }
        },
        configuration.timedPhase);
    progress.clear();

    if (outcome.differentRun) {
        const std::size_t i = *outcome.differentRun;
        writeError("velkra: internal error: " + runName(i) + " did not do the same work as " +
                   runName(0) + " (kernel state digest " +
                   KernelDigest::hex(outcome.runs[i].kernelStateDigest) + ", not " +
                   KernelDigest::hex(outcome.runs[0].kernelStateDigest) + ")\n");
        end(ExitStatus::differentWork);
    }
    record.runs.assign(outcome.runs.begin() + static_cast<std::ptrdiff_t>(options.warmup),
                       outcome.runs.end());
    const std::string text = RunRecord::render(record, options.format);

    if (options.output.empty()) {
        if (!Platform::process().writeOutput(text.data(), text.size()) ||
            !Platform::process().flushOutput()) {
            Runtime::raiseError(ErrorCodes::deviceIoError);
        }
    } else if (const std::string failure = Platform::ResultFile::commit(text); !failure.empty()) {
        writeError("velkra: cannot write '" + CommandLine::shownValue(options.output) +
                   "': " + failure + "\n");
        end(ExitStatus::error);
    }
    Runtime::endProgram();
}

}  // namespace

int start(const CommandLine::RunOptions& options, TimedPhase timedPhase) {
    if (!options.output.empty()) {
        if (const std::string failure = Platform::ResultFile::prepare(options.output);
            !failure.empty()) {
            std::fprintf(stderr, "velkra: cannot write '%s': %s\n",
                         CommandLine::shownValue(options.output).c_str(), failure.c_str());
            return ExitStatus::refused;
        }
    }
    static Platform::LinuxMonotonicClock clock;
    configuration = {options, &clock, ::isatty(STDERR_FILENO) == 1, timedPhase};
    Platform::installUnattendedLinuxDevices(Platform::UnattendedProcess::Output::screenOnly, {});
    Runtime::startProgram(&run, Program::standardStartupSteps());
}

}  // namespace RepeatedRuns
