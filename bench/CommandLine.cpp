// The command-line answers and their texts. The version comes from the build (the project's
// version in CMakeLists.txt).
#include "bench/CommandLine.h"

#include <cerrno>
#include <cstring>

#include "errors/ExitStatus.h"
#include "platform/ShownText.h"

#ifndef VELKRA_VERSION
#error "VELKRA_VERSION is set by the build"
#endif

namespace CommandLine {

namespace {

// The limits and defaults are typed out here and do not follow the constants: 10000 is
// maximumRuns, and the 95 % and 5 % are the defaults of CompareRequest. A change to either must be
// made in both places. The same text answers `compare --help`.
constexpr std::string_view help =
    "Usage: velkra [-h | --help | --version]\n"
    "       velkra --batch\n"
    "       velkra --runs N [--warmup K] [--format text|json|csv|markdown]\n"
    "              [--output FILE] [--label TEXT] [--copies K|all|cores]\n"
    "       velkra compare [--format text|json|csv|markdown] [--confidence C]\n"
    "              [--threshold PERCENT] A.json B.json [...]\n"
    "\n"
    "Velkra is a floating-point benchmark: it times 300,000 steps of a fixed\n"
    "workload and shows the elapsed seconds.\n"
    "\n"
    "With no arguments it takes over the terminal's screen (80 x 25 cells): a red\n"
    "banner, a magenta progress line rewritten 1000 times during the run, then the\n"
    "result line. It waits for any key and gives the terminal back as it found it.\n"
    "Keys typed during the run, Ctrl-C and Ctrl-Z have no effect on it.\n"
    "\n"
    "With standard output redirected (velkra > out.txt) the same lines go to the\n"
    "output as bytes, each line ending in CR LF.\n"
    "\n"
    "Options:\n"
    "  -h, --help        show this help and exit\n"
    "      --version     show the version and exit\n"
    "      --batch       run unattended: the lines of a redirected run on standard\n"
    "                    output, never the screen, never a key wait; on a terminal\n"
    "                    the progress keeps to one line. Ctrl-C ends the run\n"
    "      --runs N      run N times (1 to 10000), each from the same starting\n"
    "                    state, and print the timings instead of the lines;\n"
    "                    implies --batch\n"
    "      --warmup K    first run K more times (0 to 10000), not counted\n"
    "      --format F    the timings as text (the default), json, csv or markdown\n"
    "      --output FILE write the timings to FILE (whole, or not at all)\n"
    "      --label TEXT  name the record (\"laptop, on battery\"); kept in it\n"
    "      --copies K    after the runs, run K copies at once in rounds, each on a\n"
    "                    processor of its own: all takes every processor the\n"
    "                    program may use, cores one of each physical core. Gives\n"
    "                    the throughput and the scaling over one copy, names a\n"
    "                    slow processor, and proves every copy did the same work\n"
    "\n"
    "Each of the runs is timed by the program's clock (its Result, to about a\n"
    "hundredth of a second) and by the system's monotonic clock (nanoseconds).\n"
    "The text gives the median, the minimum, the maximum, the mean with its\n"
    "standard deviation and the outliers, by the monotonic time: runs whose\n"
    "modified z-score from the median absolute deviation exceeds 3.5. JSON is one\n"
    "object (schema version 1): program, label, build, host, start time, kernel\n"
    "state digest, every run's times and readings, the summary and the warnings.\n"
    "CSV is a header and a row per run, which begin:\n"
    "  run,resultText,resultSeconds,monotonicNanoseconds,kernelStateDigest,outlier\n"
    "  1,.5898438,0.58984375,590871043,31b26b3b9a8d93f7,false\n"
    "Markdown is a table ready to paste into an issue. Each run also records its\n"
    "CPU time, its processor and the time of a host addition before and after it;\n"
    "warnings (a busy machine, a clock that moved, ...) go to standard error\n"
    "before the record and into it. While runs go on, a progress line is shown on\n"
    "standard error when it is a terminal.\n"
    "\n"
    "compare reads records written by --runs N --format json and says, for each\n"
    "against the first, which is faster and by how much, with a 95 % interval\n"
    "(--confidence C, 0.5 to 0.9999), or that no difference is detected, and\n"
    "whether a difference of 5 % (--threshold PERCENT) could be missed; in\n"
    "monotonic time, CPU time and chain units. It refuses records of different work.\n"
    "\n"
    "Exit status:\n"
    "  0    normal end\n"
    "  2    an unrecognised argument, a bad or missing value, a repeated option,\n"
    "       a results file that cannot be written, or a record compare cannot read\n"
    "  3    repeated runs that did not all do the same work (an internal error),\n"
    "       a copy that did other work than the one copy (the record says which),\n"
    "       or records of different work given to compare\n"
    "  255  a run-time error (the report says which), or a copy that died\n"
    "\n"
    "Full documentation: man velkra\n";

// True only when every byte was accepted and the flush succeeded. The stream may buffer, so a full
// disk or a closed pipe may show only at the flush; without it the failure would come after the
// exit status was chosen. After a short write the flush is not tried, so errno still belongs to
// the call that failed.
bool written(const std::string& text, std::FILE* stream) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}

}  // namespace

std::span<const char* const> argumentsOf(int argc, const char* const* argv) {
    // Covers an argc of 0, where there is not even a program name to step over, as well as 1,
    // where nothing follows it.
    if (argc < 2 || argv == nullptr) {
        return {};
    }
    // With an argc of 3 this is the two entries from argv[1]. The span only points into argv and
    // owns nothing, so argv must outlive it.
    return {argv + 1, static_cast<std::size_t>(argc - 1)};
}

std::string helpText() { return std::string(help); }

// The build must define VELKRA_VERSION as something that can be appended to a std::string, such as
// a string literal. Starting from a std::string is what makes the + signs join text.
std::string versionText() { return std::string("velkra ") + VELKRA_VERSION + "\n"; }

// The argument is passed through ShownText because it can hold arbitrary bytes and goes to the
// user's terminal. The closing line is the same as in misuseText, so a change to one belongs in
// both.
std::string refusalText(std::string_view argument) {
    return "velkra: unrecognised argument '" + Platform::ShownText::of(argument) + "'\n" +
           "Try 'velkra --help' for more information.\n";
}

// The caller must have dealt with Action::run already: after the two refusals, whatever is not
// help is answered with the version.
int answer(const Request& request, std::FILE* out, std::FILE* err) {
    if (request.action == Action::refuse) {
        // The result of this write is ignored on purpose: if the error stream fails there is
        // nowhere left to report it, and the exit status still tells of the refusal.
        written(refusalText(request.refused), err);
        return ExitStatus::refused;
    }
    if (request.action == Action::misuse) {
        written(misuseText(request.problem), err);
        return ExitStatus::refused;
    }
    const std::string text = request.action == Action::help ? helpText() : versionText();
    if (!written(text, out)) {
        // Saved at once, since building the message and writing it can both change errno.
        const int cause = errno;
        written(
            std::string("velkra: cannot write to standard output: ") + std::strerror(cause) + "\n",
            err);
        // A lost answer must not look like success to a script, for instance when `velkra
        // --version` is redirected to a full disk.
        return ExitStatus::error;
    }
    return ExitStatus::success;
}

}  // namespace CommandLine
