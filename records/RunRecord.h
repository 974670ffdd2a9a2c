// The record of repeated runs: the runs' figures, what is known of the build and the host, and the
// warnings worked out once for it; written in any of the forms of records/Forms.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numeric/Types.h"
#include "platform/HostConditions.h"
#include "platform/HostDescription.h"
#include "records/BuildDescription.h"
#include "records/Forms.h"
#include "records/Schema.h"

namespace RunRecord {

struct Run {
    Single result;  // the elapsed seconds of the program's clock, as the result line shows them
    std::string resultText;  // the result line's number (without the blank of the sign position)
    std::uint64_t monotonicNanoseconds = 0;  // the same timed phase by the monotonic clock
    std::uint64_t kernelStateDigest = 0;  // the workload's state after the run
    // The process's CPU time and involuntary context switches during the timed phase.
    double userCpuSeconds = 0;
    double systemCpuSeconds = 0;
    std::int64_t involuntaryContextSwitches = 0;
    std::optional<unsigned> processorAtStart;
    std::optional<unsigned> processorAtEnd;
    // The measured time of one host addition right before and right after the run.
    std::optional<double> chainNanosecondsPerAdditionBefore;
    std::optional<double> chainNanosecondsPerAdditionAfter;
    // What the scheduler says of the timed phase: the nanoseconds the run waited on a run queue,
    // and the steal of the processors it started and ended on. Nothing where the system does not
    // say.
    std::optional<std::uint64_t> runQueueWaitNanoseconds;
    std::optional<std::uint64_t> stealNanoseconds;
};

using Warning = RecordSchema::Warning;

// The rounds of copies (--copies) after the one copy's runs.
struct CopyFailure {
    enum class Kind { differentWork, died };
    Kind kind = Kind::differentWork;
    unsigned copy = 0;  // from 0
    unsigned processor = 0;
    std::uint64_t kernelStateDigest = 0;  // the copy's, for differentWork
    std::string status;  // how the copy ended, for died ("killed by SIGKILL")
};

struct Copies {
    std::string asked;  // the value of --copies: "4", "all" or "cores"
    std::vector<unsigned> processors;  // a copy's each, in the copies' order
    std::string note;  // why the physical cores are partly guessed, or empty
    std::uint32_t warmupRounds = 0;
    std::uint32_t roundsRequested = 0;
    // The counted rounds, each a run a copy in the copies' order. All of them complete.
    std::vector<std::vector<Run>> rounds;
    // The copy that ended the rounds, when one did.
    std::optional<CopyFailure> failure;
};

struct Record {
    BuildDescription::Build build;
    Platform::HostDescription host;
    std::string started;  // UTC, ISO 8601
    std::uint32_t warmupRuns = 0;
    std::uint64_t monotonicResolutionNanoseconds = 0;
    std::vector<Run> runs;  // the counted runs, at least one, all with the same digest
    std::uint32_t runsRequested = 0;  // the N of --runs N
    // False when a signal ended the series before all the runs asked for were made.
    bool complete = true;
    std::string interruptedBy;  // that signal's name ("SIGINT"), or empty
    std::optional<std::string> label;  // --label
    Platform::HostConditions conditions;
    // What may make the times untrustworthy (RecordWarnings::of), worked out once the series is
    // over and kept here for every form.
    std::vector<Warning> warnings;
    std::optional<Copies> copies;  // --copies
};

// The record in `format`; `utf8`: whether the text form may draw UTF-8 characters.
std::string render(const Record& record, RecordForms::Format format, bool utf8);

// The share of the run's monotonic time the process was on a processor: its CPU time over it.
double onProcessorShare(const Run& run);
// The run's monotonic time in units of the chain's time: divided by the mean of the chain's
// nanoseconds per addition before and after it. Nothing without both readings.
std::optional<double> chainUnits(const Run& run);
// The share of the run's monotonic time it waited on a run queue, and the share the hypervisor
// stole from its processors. Nothing without the reading.
std::optional<double> runQueueWaitShare(const Run& run);
std::optional<double> stealShare(const Run& run);
// How far the chain's time moved during the series: (largest - smallest) / median of every
// reading before and after every run. Nothing without readings.
std::optional<double> chainMovedShare(const std::vector<Run>& runs);
// The same spread taken between the 10th and the 90th percentile of the readings, so that one
// reading (a piece of the chain the scheduler or an interrupt slowed) does not decide it.
std::optional<double> chainSpreadShare(const std::vector<Run>& runs);

// The seconds a run's Result stands for.
double resultSeconds(const Run& run);

// The kernel state digest as the record gives it: 16 lower-case hex digits.
std::string digestText(std::uint64_t digest);

// The program's clock reads whole hundredths of a second.
inline constexpr double resultResolutionSeconds = 0.01;

}  // namespace RunRecord
