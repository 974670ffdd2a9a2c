// The command line: --help, --version, the options of unattended and repeated runs, and the
// refusal of anything else. It is read before any start-up step, so answering it never touches the
// terminal's screen; with no arguments the program runs the benchmark.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HostConditions.h"
#include "records/Forms.h"

namespace CommandLine {

enum class Action { run, help, version, refuse, misuse };

using OutputFormat = RecordForms::Format;

// --copies K|all|cores: how many copies of the workload run at once, after the one copy.
struct Copies {
    enum class Kind { none, count, all, cores };
    Kind kind = Kind::none;
    std::uint32_t count = 0;  // K, for Kind::count
    bool operator==(const Copies&) const = default;
};

// How the benchmark runs.
struct RunOptions {
    bool batch = false;  // --batch, and any --runs: never the screen, never a key wait
    std::uint32_t runs = 0;  // --runs N; 0 for the single run of the program
    std::uint32_t warmup = 0;  // --warmup K: runs made first and not counted
    OutputFormat format = OutputFormat::text;  // --format
    std::string output;  // --output FILE; empty for standard output
    std::optional<std::string> label;  // --label TEXT: printable UTF-8, kept in the record
    Copies copies;  // --copies
};

// The most runs --runs and --warmup take, each: about an hour and a half on a desktop machine.
inline constexpr std::uint32_t maximumRuns = 10000;

// The largest K that --copies takes as a number; more copies than the processors the process may
// use is refused when they are known (copyProcessors).
inline constexpr std::uint32_t maximumCopies = 999999;

// The longest --label, in bytes.
inline constexpr std::size_t maximumLabelBytes = 200;

struct Request {
    Action action = Action::run;
    std::string refused;  // the refused argument, byte for byte as given
    RunOptions options;
    std::string problem;  // for misuse: what is wrong with the options, one line
};

// `velkra compare` takes two records or more, at most this many (they are named A to Z).
inline constexpr std::size_t maximumRecords = 26;

// Reads the arguments after the program name, one at a time from the left, GNU style: an option's
// value follows it (--runs 10) or is joined to it (--runs=10). --help and --version answer at once,
// whatever follows: `velkra --help anything` prints the help. The first unknown argument is
// refused; the first bad value, missing value, repeated option or option that needs --runs without
// it is a misuse.
Request parse(std::span<const char* const> arguments);

// The processors the copies run on, one each, in order: the first K of the affinity, all of it,
// or the first processor of the affinity on each physical core. `problem` (a misuse) when they
// cannot be had: more copies than processors, or an affinity the system does not give. `note`
// when the physical cores are partly unknown (each such processor counted as a core of its own).
struct CopyProcessors {
    std::vector<unsigned> processors;
    std::string note;
    std::string problem;
};
CopyProcessors copyProcessors(const Copies& copies, const std::vector<unsigned>& affinity,
                              const Platform::ReadFile& read);

// `velkra compare [--format F] [--confidence C] [--threshold P] A.json B.json ...`: a first
// argument `compare` makes the rest the records to compare and their options, anywhere among them
// (`--` ends the options). The request is `run` to compare, or the answer to give (help, a refusal
// or a misuse).
struct CompareRequest {
    Request request;
    OutputFormat format = OutputFormat::text;
    double confidence = 0.95;  // --confidence C: of the intervals and the verdict, 0.5 to 0.9999
    double threshold = 5;  // --threshold PERCENT: the difference that matters, above 0 to 100
    std::vector<std::string> records;  // the records' files in the order given
};
bool isCompare(std::span<const char* const> arguments);
CompareRequest parseCompare(std::span<const char* const> arguments);

// The arguments of main without the program name (none when argc is 0).
std::span<const char* const> argumentsOf(int argc, const char* const* argv);

std::string helpText();
std::string versionText();
// The two lines on standard error for a refused argument, the argument shown as
// Platform::ShownText shows it.
std::string refusalText(std::string_view argument);
// The two lines on standard error for a misuse.
std::string misuseText(std::string_view problem);

// Writes the answer to a request other than run and gives its exit status: the help or the version
// to `out` (ExitStatus::success), the refusal or the misuse to `err` (ExitStatus::refused). An
// answer that cannot be written is reported on `err` and gives ExitStatus::error.
int answer(const Request& request, std::FILE* out, std::FILE* err);

}  // namespace CommandLine
