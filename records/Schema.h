// What the JSON record is made of: its layout's version, its warnings, and the one table of its
// field names, which the writer (records/JsonForm.cpp, CsvForm.cpp) and the reader
// (records/RecordReader.cpp) both spell from here. Published names are kept: fields are added
// without a new version; a change or a removal makes a new one.
#pragma once

#include <string>

namespace RecordSchema {

inline constexpr int version = 1;

// A reason the record's times may not be trusted: a stable kebab-case code and a sentence that says
// what is wrong and what to do.
struct Warning {
    std::string code;
    std::string message;
};

// The field names, as the record spells them.
namespace Field {
// The rounds of copies (--copies), only in a record of copies: the member, and what compare reads
// of it (its processors and each round's monotonicSeconds).
inline constexpr const char* copies = "copies";
inline constexpr const char* rounds = "rounds";
// The top level, in the order the record is written.
inline constexpr const char* schemaVersion = "schemaVersion";
inline constexpr const char* program = "program";
inline constexpr const char* label = "label";
inline constexpr const char* build = "build";
inline constexpr const char* host = "host";
inline constexpr const char* started = "started";
inline constexpr const char* kernelStateDigest = "kernelStateDigest";
inline constexpr const char* warmupRuns = "warmupRuns";
inline constexpr const char* runsRequested = "runsRequested";
inline constexpr const char* complete = "complete";
inline constexpr const char* interruptedBy = "interruptedBy";
inline constexpr const char* clock = "clock";
inline constexpr const char* runs = "runs";
inline constexpr const char* summary = "summary";
inline constexpr const char* warnings = "warnings";
// program
inline constexpr const char* name = "name";
inline constexpr const char* version = "version";
// build
inline constexpr const char* compiler = "compiler";
inline constexpr const char* compilerVersion = "compilerVersion";
inline constexpr const char* buildType = "buildType";
inline constexpr const char* flags = "flags";
inline constexpr const char* architecture = "architecture";
// host
inline constexpr const char* cpu = "cpu";
inline constexpr const char* processors = "processors";
inline constexpr const char* processorsAvailable = "processorsAvailable";
inline constexpr const char* kernel = "kernel";
inline constexpr const char* kernelVersion = "kernelVersion";
inline constexpr const char* machine = "machine";
inline constexpr const char* cLibrary = "cLibrary";
inline constexpr const char* loadAverageStart = "loadAverageStart";
inline constexpr const char* loadAverageEnd = "loadAverageEnd";
inline constexpr const char* processorsUsed = "processorsUsed";
inline constexpr const char* processor = "processor";
inline constexpr const char* scalingDriver = "scalingDriver";
inline constexpr const char* governor = "governor";
inline constexpr const char* minimumKHz = "minimumKHz";
inline constexpr const char* maximumKHz = "maximumKHz";
inline constexpr const char* currentKHz = "currentKHz";
inline constexpr const char* boost = "boost";
inline constexpr const char* caches = "caches";
inline constexpr const char* level = "level";
inline constexpr const char* type = "type";
inline constexpr const char* sizeBytes = "sizeBytes";
inline constexpr const char* smtActive = "smtActive";
inline constexpr const char* hypervisor = "hypervisor";
inline constexpr const char* affinity = "affinity";
// clock
inline constexpr const char* resultResolutionSeconds = "resultResolutionSeconds";
inline constexpr const char* monotonicResolutionNanoseconds = "monotonicResolutionNanoseconds";
// a run (and a row of the CSV form), in the order it is written
inline constexpr const char* run = "run";
inline constexpr const char* resultText = "resultText";
inline constexpr const char* resultSeconds = "resultSeconds";
inline constexpr const char* monotonicNanoseconds = "monotonicNanoseconds";
inline constexpr const char* monotonicSeconds = "monotonicSeconds";
inline constexpr const char* outlier = "outlier";
inline constexpr const char* userCpuSeconds = "userCpuSeconds";
inline constexpr const char* systemCpuSeconds = "systemCpuSeconds";
inline constexpr const char* involuntaryContextSwitches = "involuntaryContextSwitches";
inline constexpr const char* processorAtStart = "processorAtStart";
inline constexpr const char* processorAtEnd = "processorAtEnd";
inline constexpr const char* chainNanosecondsPerAdditionBefore =
    "chainNanosecondsPerAdditionBefore";
inline constexpr const char* chainNanosecondsPerAdditionAfter = "chainNanosecondsPerAdditionAfter";
inline constexpr const char* chainUnits = "chainUnits";
inline constexpr const char* onProcessorShare = "onProcessorShare";
inline constexpr const char* runQueueWaitNanoseconds = "runQueueWaitNanoseconds";
inline constexpr const char* stealNanoseconds = "stealNanoseconds";
// summary
inline constexpr const char* outlierRule = "outlierRule";
inline constexpr const char* median = "median";
inline constexpr const char* min = "min";
inline constexpr const char* max = "max";
inline constexpr const char* mean = "mean";
inline constexpr const char* standardDeviation = "standardDeviation";
inline constexpr const char* medianAbsoluteDeviation = "medianAbsoluteDeviation";
inline constexpr const char* outlierRuns = "outlierRuns";
inline constexpr const char* chainMovedShare = "chainMovedShare";
inline constexpr const char* chainSpreadShare = "chainSpreadShare";
inline constexpr const char* runQueueWaitShare = "runQueueWaitShare";
inline constexpr const char* stealShare = "stealShare";
// a warning
inline constexpr const char* code = "code";
inline constexpr const char* message = "message";
}  // namespace Field

// The program's name in program.name: a record without it is not one of ours.
inline constexpr const char* programName = "velkra";

}  // namespace RecordSchema
