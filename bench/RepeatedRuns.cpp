// The series: its runs, the progress line and the end. The monotonic readings sit right outside the
// timed phase's own two readings of the time of day, so both clocks time the same work.
#include "bench/RepeatedRuns.h"

#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "bench/KernelDigest.h"
#include "bench/RepeatedRunsSeries.h"
#include "bench/UnattendedDevices.h"
#include "errors/ExitStatus.h"
#include "platform/HostConditions.h"
#include "platform/HostDescription.h"
#include "platform/LinuxProcess.h"
#include "platform/Platform.h"
#include "platform/Processors.h"
#include "platform/ResultFile.h"
#include "platform/ShownText.h"
#include "platform/Signals.h"
#include "records/CopyRecord.h"
#include "records/HistogramLine.h"
#include "records/RecordWarnings.h"
#include "runtime/ProgramEnd.h"
#include "statistics/RunStatistics.h"

namespace RepeatedRuns {

namespace {

void writeError(const std::string& text) {
    Platform::process().writeError(text.data(), text.size());
}

// The process's end runs the restore stack, which removes an unfinished results file.
[[noreturn]] void end(int status) {
    Platform::process().exit(status);
    std::_Exit(status);
}

// The load at the end, and the frequency scaling of every processor a counted run started or
// ended on, read once the runs are over.
void describeTheEnd(RunRecord::Record& record) {
    record.conditions.loadAverageEnd = Platform::loadAverageFrom(&Platform::readSystemFile);
    std::set<unsigned> used;
    const auto note = [&used](const RunRecord::Run& run) {
        for (const std::optional<unsigned>& p : {run.processorAtStart, run.processorAtEnd}) {
            if (p) {
                used.insert(*p);
            }
        }
    };
    for (const RunRecord::Run& run : record.runs) {
        note(run);
    }
    if (record.copies) {
        for (const std::vector<RunRecord::Run>& round : record.copies->rounds) {
            for (const RunRecord::Run& run : round) {
                note(run);
            }
        }
    }
    for (const unsigned processor : used) {
        record.conditions.processorsUsed.push_back(
            Platform::frequencyOf(processor, &Platform::readSystemFile));
    }
}

// What may make the times untrustworthy is worked out once, kept in the record and said before it,
// on standard error.
void sayWarnings(RunRecord::Record& record) {
    record.warnings = RecordWarnings::of(record);
    for (const RunRecord::Warning& warning : record.warnings) {
        writeError(RecordWarnings::line(warning));
    }
}

// Where the record goes, as a message names it.
std::string destinationText(const std::string& output) {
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
bool deliver(const RunRecord::Record& record, const CommandLine::RunOptions& options) {
    const std::string text =
        RunRecord::render(record, options.format, HistogramLine::localeIsUtf8());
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
    writeError("velkra: cannot write " + destinationText(options.output) + ": " + failure +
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

}  // namespace

Outcome measure(std::uint32_t total, Platform::MonotonicClock& clock, Platform::RunProbe& probe,
                const BeforeRun& beforeRun) {
    return detail::measure(total, clock, probe, beforeRun, [] { BenchmarkDriver::timedPhase(); });
}

int start(const CommandLine::RunOptions& options) {
    return detail::start(options, [](const BenchmarkDriver::PassWatch& watch) {
        BenchmarkDriver::timedPhase(watch);
    });
}

namespace detail {

Series::Series(const CommandLine::RunOptions& options, Platform::MonotonicClock& clock,
               Platform::RunProbe& probe, CommandLine::CopyProcessors copies)
    : options_(options),
      copies_(std::move(copies)),
      clock_(clock),
      probe_(probe),
      showProgress_(::isatty(STDERR_FILENO) == 1) {}

std::string Series::progressText(std::size_t run, const std::vector<RunRecord::Run>& done) const {
    const std::uint32_t warmup = options_.warmup;
    if (run < warmup) {
        return "velkra: warm-up run " + std::to_string(run + 1) + " of " + std::to_string(warmup);
    }
    std::string text =
        "velkra: run " + std::to_string(run - warmup + 1) + " of " + std::to_string(options_.runs);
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

std::string Series::runName(std::size_t run) const {
    const std::uint32_t warmup = options_.warmup;
    return run < warmup ? "warm-up run " + std::to_string(run + 1)
                        : "run " + std::to_string(run - warmup + 1);
}

void Series::begin() {
    record_.build = BuildDescription::ofThisProgram();
    record_.host = Platform::describeHost();
    record_.started = Platform::utcTimestamp();
    record_.warmupRuns = options_.warmup;
    record_.runsRequested = options_.runs;
    record_.monotonicResolutionNanoseconds = clock_.resolutionNanoseconds();
    record_.label = options_.label;
    record_.conditions = Platform::hostConditionsAtStart(&Platform::readSystemFile);
    if (!copies_.processors.empty()) {
        RunRecord::Copies copies;
        const CommandLine::Copies& asked = options_.copies;
        copies.asked = asked.kind == CommandLine::Copies::Kind::all ? "all"
                       : asked.kind == CommandLine::Copies::Kind::cores
                           ? "cores"
                           : std::to_string(asked.count);
        copies.processors = copies_.processors;
        copies.note = copies_.note;
        copies.warmupRounds = options_.warmup;
        copies.roundsRequested = options_.runs;
        record_.copies = std::move(copies);
        if (!copies_.note.empty()) {
            writeError("velkra: note: " + copies_.note + "\n");
        }
        // The one copy runs on the first copy's processor, so that its figure and the copies'
        // come from the same processors.
        Platform::Processors::pinTo(copies_.processors.front());
    }

    BenchmarkDriver::showBanner();
    Platform::Signals::holdEndingSignals(true);
}

void Series::beforeRun(std::size_t i, const std::vector<RunRecord::Run>& done) {
    measured_ = &done;
    answerSignal();
    if (showProgress_) {
        progress_.show(progressText(i, done));
    }
}

// The runs counted by then are written, marked incomplete, the way a whole series is; before the
// first one nothing is. Then the process ends by the signal, as it would have at once.
void Series::answerSignal() {
    const int signal = Platform::Signals::endingSignal();
    if (signal == 0) {
        return;
    }
    const std::size_t warmup = options_.warmup;
    const std::vector<RunRecord::Run>& measured = *measured_;
    if (!delivered_ && measured.size() > warmup) {
        delivered_ = true;
        record_.runs.assign(measured.begin() + static_cast<std::ptrdiff_t>(warmup), measured.end());
        record_.complete =
            record_.runs.size() == record_.runsRequested &&
            (!record_.copies || (record_.copies->rounds.size() == record_.copies->roundsRequested &&
                                 !record_.copies->failure));
        record_.interruptedBy = record_.complete ? "" : signalName(signal);
        progress_.clear();
        describeTheEnd(record_);
        sayWarnings(record_);
        if (!record_.complete) {
            std::string rounds;
            if (record_.copies && record_.runs.size() == record_.runsRequested) {
                rounds = " and " + std::to_string(record_.copies->rounds.size()) + " of " +
                         std::to_string(record_.copies->roundsRequested) + " rounds of copies";
            }
            writeError(std::string("velkra: ") + signalName(signal) + " after " +
                       std::to_string(record_.runs.size()) + " of " +
                       std::to_string(record_.runsRequested) + " runs" + rounds +
                       "; the record holds the runs made\n");
        }
        deliver(record_, options_);
    }
    Platform::Signals::endBy(signal);
}

void Series::keepRounds(const std::vector<std::vector<RunRecord::Run>>& rounds) {
    const std::size_t warmup = std::min<std::size_t>(options_.warmup, rounds.size());
    record_.copies->rounds.assign(rounds.begin() + static_cast<std::ptrdiff_t>(warmup),
                                  rounds.end());
}

void Series::runCopies(const Outcome& outcome, const CopyRounds::MeasureRun& measureRun) {
    // The copies take the processors from here; the parent only waits.
    Platform::Processors::bindTo(record_.conditions.affinity);
    const std::size_t k = copies_.processors.size();
    const std::uint64_t expected = outcome.runs.front().kernelStateDigest;
    const CopyRounds::Outcome rounds = CopyRounds::measure(
        copies_.processors, options_.warmup + options_.runs, expected, measureRun,
        [this, k](std::size_t i, const std::vector<std::vector<RunRecord::Run>>& done) {
            if (showProgress_) {
                progress_.show(
                    CopyRounds::progressText(i, options_.warmup, options_.runs, k, done));
            }
        },
        [] { return Platform::Signals::endingSignal() != 0; });
    keepRounds(rounds.rounds);
    using Ending = CopyRounds::Outcome::Ending;
    switch (rounds.ending) {
    case Ending::complete:
        return;
    case Ending::stopped:
        break;
    case Ending::died:
    case Ending::differentWork: {
        RunRecord::CopyFailure failure;
        failure.kind = rounds.ending == Ending::died ? RunRecord::CopyFailure::Kind::died
                                                     : RunRecord::CopyFailure::Kind::differentWork;
        failure.copy = rounds.copy;
        failure.processor = copies_.processors[rounds.copy];
        failure.kernelStateDigest = rounds.digest;
        failure.status = rounds.status;
        record_.copies->failure = failure;
        break;
    }
    case Ending::unpinned:
    case Ending::failed: {
        // Checked before the runs, so only a change since (a cpuset, a processor taken offline,
        // no processes left): the one copy's runs are kept all the same.
        keepOneCopysRuns(outcome);
        writeError("velkra: the copies could not run: " +
                   (rounds.ending == Ending::unpinned
                        ? CopyRecord::copyName(rounds.copy, copies_.processors[rounds.copy]) +
                              " could not be bound to its processor: "
                        : std::string()) +
                   std::strerror(rounds.error) + "; the record holds the one copy's runs\n");
        deliverAndEnd(ExitStatus::error);
    }
    }
    // A signal: the record of what was made, then the end by it.
    keepOneCopysRuns(outcome);
    const RunRecord::CopyFailure& failure = *record_.copies->failure;
    const std::string name = CopyRecord::copyName(failure.copy, failure.processor);
    if (failure.kind == RunRecord::CopyFailure::Kind::differentWork) {
        writeError("velkra: internal error: " + name +
                   " did not do the same work as the one copy (kernel state digest " +
                   RunRecord::digestText(failure.kernelStateDigest) + ", not " +
                   RunRecord::digestText(expected) + "); the record says so\n");
    } else {
        writeError("velkra: " + name + " " + failure.status + " after " +
                   std::to_string(record_.copies->rounds.size()) + " of " +
                   std::to_string(options_.runs) + " rounds; the record holds the rounds made\n");
    }
    deliverAndEnd(failure.kind == RunRecord::CopyFailure::Kind::differentWork
                      ? ExitStatus::differentWork
                      : ExitStatus::error);
}

void Series::keepOneCopysRuns(const Outcome& outcome) {
    answerSignal();
    progress_.clear();
    Platform::Signals::beginEnding();
    record_.runs.assign(outcome.runs.begin() + static_cast<std::ptrdiff_t>(options_.warmup),
                        outcome.runs.end());
    record_.complete = false;
    describeTheEnd(record_);
    sayWarnings(record_);
}

void Series::deliverAndEnd(int status) {
    deliver(record_, options_);
    delivered_ = true;
    Platform::Signals::holdEndingSignals(false);
    answerSignal();
    end(status);
}

void Series::finish(const Outcome& outcome) {
    measured_ = &outcome.runs;
    progress_.clear();

    if (outcome.differentRun) {
        const std::size_t i = *outcome.differentRun;
        writeError("velkra: internal error: " + runName(i) + " did not do the same work as " +
                   runName(0) + " (kernel state digest " +
                   RunRecord::digestText(outcome.runs[i].kernelStateDigest) + ", not " +
                   RunRecord::digestText(outcome.runs[0].kernelStateDigest) + ")\n");
        end(ExitStatus::differentWork);
    }
    // A signal during the last run or the writing ends the process once the record is out.
    answerSignal();
    Platform::Signals::beginEnding();
    record_.runs.assign(outcome.runs.begin() + static_cast<std::ptrdiff_t>(options_.warmup),
                        outcome.runs.end());
    describeTheEnd(record_);
    sayWarnings(record_);
    const bool delivered = deliver(record_, options_);
    delivered_ = true;
    // From here a signal ends the process at once; one noted before is answered now.
    Platform::Signals::holdEndingSignals(false);
    answerSignal();
    if (!delivered) {
        end(ExitStatus::error);
    }
    Runtime::endProgram();
}

int takeDestination(const CommandLine::RunOptions& options) {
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
        const std::string text = "velkra: cannot write " + destinationText(options.output) + ": " +
                                 refusalText(refusal) + "\n";
        std::fputs(text.c_str(), stderr);
        return ExitStatus::refused;
    }
    return 0;
}

CommandLine::CopyProcessors copyProcessors(const CommandLine::RunOptions& options) {
    const std::vector<unsigned> affinity = Platform::processorAffinity();
    CommandLine::CopyProcessors copies =
        CommandLine::copyProcessors(options.copies, affinity, &Platform::readSystemFile);
    // Each processor tried before any work: one the process may not be bound to (a cpuset that
    // changed, a processor gone offline) is refused now, not after the one copy's runs.
    for (const unsigned processor : copies.processors) {
        if (const int error = Platform::Processors::pinTo(processor); error != 0) {
            copies.problem = "option '--copies' needs processor " + std::to_string(processor) +
                             ", which this process may not use: " + std::strerror(error);
            break;
        }
    }
    if (!copies.processors.empty()) {
        Platform::Processors::bindTo(affinity);
    }
    return copies;
}

void installDevices() {
    Platform::installUnattendedLinuxDevices(Platform::UnattendedProcess::Output::screenOnly, {});
}

}  // namespace detail

}  // namespace RepeatedRuns
