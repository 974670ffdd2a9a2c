// The command line: --help, --version and the refusal of anything else. It is read before any
// start-up step, so answering it never touches the terminal's screen; with no arguments the program
// runs the benchmark.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace CommandLine {

enum class Action { run, help, version, refuse };

struct Request {
    Action action = Action::run;
    std::string refused;  // the refused argument, byte for byte as given
};

// Reads the arguments after the program name. The first one decides, as with the usual option
// parsers that end at --help or --version: `velkra --help anything` prints the help.
Request parse(std::span<const char* const> arguments);

// The arguments of main without the program name (none when argc is 0).
std::span<const char* const> argumentsOf(int argc, const char* const* argv);

std::string helpText();
std::string versionText();
// The two lines on standard error for a refused argument. Every byte of it that is not part of a
// printable UTF-8 character (controls, raw C1 bytes, broken sequences) is shown as \xHH, so that
// an argument can never reach the terminal as an escape sequence.
std::string refusalText(std::string_view argument);

// Exit statuses of the command-line answers.
inline constexpr int answeredStatus = 0;
inline constexpr int refusedStatus = 2;
inline constexpr int unwrittenStatus = 255;

// Writes the answer to a request other than run: the help or the version to `out` (0), the refusal
// to `err` (2). An answer that cannot be written is reported on `err` and gives 255.
int answer(const Request& request, std::FILE* out, std::FILE* err);

}  // namespace CommandLine
