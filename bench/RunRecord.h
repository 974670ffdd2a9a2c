// The record of repeated runs and its three forms: text for people, JSON and CSV for programs.
// The JSON and CSV field names are kept once published: fields are added, never renamed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/BuildDescription.h"
#include "bench/CommandLine.h"
#include "numeric/Types.h"
#include "platform/HostDescription.h"

namespace RunRecord {

struct Run {
    Single result;  // the elapsed seconds of the program's clock, as the result line shows them
    std::uint64_t monotonicNanoseconds = 0;  // the same timed phase by the monotonic clock
    std::uint64_t kernelStateDigest = 0;  // the workload's state after the run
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
};

std::string render(const Record& record, CommandLine::Format format);

// The seconds a run's Result stands for, and its text as the result line prints it (without the
// blank of the sign position).
double resultSeconds(const Run& run);
std::string resultText(const Run& run);

// The program's clock reads whole hundredths of a second.
inline constexpr double resultResolutionSeconds = 0.01;

}  // namespace RunRecord
