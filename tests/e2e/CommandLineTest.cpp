// The command line of the real binary: --help, --version, a refused argument and a misused option
// answer on the right stream with the right status, and never touch the terminal's screen. In tmux every byte the
// program writes to the terminal is recorded: it must be the answer's text and nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>

#include "bench/CommandLine.h"
#include "e2e/Programs.h"
#include "numeric/testing/NamedCase.h"
#include "support/Files.h"
#include "support/Tmux.h"

using namespace std::chrono_literals;
using TestSupport::readFile;
using TestSupport::runCommand;
using TestSupport::scratchFile;
using TestSupport::shellQuote;
using TestSupport::TmuxSession;

namespace {

const std::string tryHelp = "Try 'velkra --help' for more information.\n";
const std::string runsRange = "velkra: option '--runs' takes a whole number from 1 to 10000, not ";

struct ArgumentCase : TestSupport::NamedCase {
    std::string arguments;  // as written on a shell's command line
    std::string out;  // expected standard output; "help" stands for the usage text
    std::string err;
    int status;
};

// What a terminal receives for text written with the usual output modes (onlcr): CR LF line ends.
std::string asTerminalBytes(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

std::string expectedOut(const ArgumentCase& c) {
    if (c.out != "help") {
        return c.out;
    }
    return CommandLine::helpText();
}

class CommandLineAnswers : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandLineAnswers, GoToTheirStreamWithTheirStatus) {
    const ArgumentCase& c = GetParam();
    int status = -1;
    const std::string out =
        runCommand(shellQuote(E2e::velkraPath) + " " + c.arguments + " 2>/dev/null", &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out, expectedOut(c));
    const std::string err =
        runCommand(shellQuote(E2e::velkraPath) + " " + c.arguments + " 2>&1 >/dev/null", &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(err, c.err);
}

TEST_P(CommandLineAnswers, NeverTouchTheTerminalsScreen) {
    const ArgumentCase& c = GetParam();
    const std::string gate = scratchFile("cl-" + std::string(c.name) + "-gate");
    const std::string recorded = scratchFile("cl-" + std::string(c.name) + "-pane");
    ::unlink(gate.c_str());
    ::unlink(recorded.c_str());
    // The program waits for the gate, so that the recording of the pane's output runs before it.
    TmuxSession s("while [ ! -e " + shellQuote(gate) + " ]; do sleep 0.02; done; exec " +
                  shellQuote(E2e::velkraPath) + " " + c.arguments);
    s.tmux("pipe-pane -o -t 0 " + shellQuote("cat > " + shellQuote(recorded)));
    std::ofstream(gate).put('\n');
    EXPECT_EQ(s.waitForExit(10s), c.status) << s.capture();

    const std::string expected = asTerminalBytes(expectedOut(c) + c.err);
    std::string bytes;
    for (int i = 0; i < 100 && (bytes = readFile(recorded)).size() < expected.size(); ++i) {
        usleep(20'000);
    }
    // The text alone: no escape sequence, no alternate screen entered and left again.
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(s.format("#{alternate_on} #{cursor_flag}"), "0 1");
    ::unlink(gate.c_str());
    ::unlink(recorded.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineAnswers,
    ::testing::Values(
        ArgumentCase{"Help", "--help", "help", "", 0},
        ArgumentCase{"ShortHelp", "-h", "help", "", 0},
        ArgumentCase{"Version", "--version", std::string("velkra ") + VELKRA_VERSION + "\n", "", 0},
        ArgumentCase{"Unknown", "--bogus", "",
                     "velkra: unrecognised argument '--bogus'\n" + tryHelp, 2},
        // An argument that is itself an escape sequence reaches the terminal only as text.
        ArgumentCase{"EscapeSequence", "\"$(printf '\\033[?1049h\\033[2J')\"", "",
                     "velkra: unrecognised argument '\\x1B[?1049h\\x1B[2J'\n" + tryHelp, 2},
        // A right-to-left override would reorder the rest of the user's line.
        ArgumentCase{"DirectionOverride", "\"$(printf '\\342\\200\\256x')\"", "",
                     "velkra: unrecognised argument '\\xE2\\x80\\xAEx'\n" + tryHelp, 2},
        // The options of unattended runs answer a bad value, a missing one, a repeated or a
        // misplaced option and a results file that cannot be written the same way.
        ArgumentCase{"RunsZero", "--runs 0", "", runsRange + "'0'\n" + tryHelp, 2},
        ArgumentCase{"RunsNegative", "--runs -1", "", runsRange + "'-1'\n" + tryHelp, 2},
        ArgumentCase{"RunsNotANumber", "--runs=abc", "", runsRange + "'abc'\n" + tryHelp, 2},
        ArgumentCase{"RunsTooMany", "--runs 1e9", "", runsRange + "'1e9'\n" + tryHelp, 2},
        ArgumentCase{
            "FormatXml", "--runs 2 --format xml", "",
            "velkra: option '--format' takes text, json, csv or markdown, not 'xml'\n" + tryHelp,
            2},
        ArgumentCase{"MissingValue", "--batch --runs", "",
                     "velkra: option '--runs' needs a value\n" + tryHelp, 2},
        ArgumentCase{"Repeated", "--runs 2 --runs=3", "",
                     "velkra: option '--runs' is given more than once\n" + tryHelp, 2},
        ArgumentCase{"WithoutRuns", "--batch --output r.json", "",
                     "velkra: option '--output' needs --runs N\n" + tryHelp, 2},
        // compare answers its own misuses the same way, before reading any record.
        ArgumentCase{"CompareOneRecord", "compare a.json", "",
                     "velkra: compare needs two records or more, not 1\n" + tryHelp, 2},
        ArgumentCase{"CompareHelp", "compare a.json --help", "help", "", 0},
        ArgumentCase{"UnwritableOutput", "--runs 2 --output /nonexistent-velkra/r.json", "",
                     "velkra: cannot write '/nonexistent-velkra/r.json': cannot make a file in "
                     "'/nonexistent-velkra': No such file or directory\n",
                     2}),
    TestSupport::caseName);

TEST(CommandLineHelp, SaysWhatTheProgramDoesItsExitCodesAndWhereToReadMore) {
    int status = -1;
    const std::string help = runCommand(shellQuote(E2e::velkraPath) + " --help", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(help.rfind("Usage: velkra", 0), 0u) << help;
    for (const char* landmark :
         {"benchmark", "redirected", "CR LF", "--version", "--batch", "--runs N", "--warmup K",
          "--format", "--output FILE", "json", "csv", "median", "\n  0 ", "\n  2 ", "\n  3 ",
          "\n  255 ", "man velkra"}) {
        EXPECT_NE(help.find(landmark), std::string::npos) << landmark << "\n" << help;
    }
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 79u) << "fits an 80-column terminal: " << line;
    }
}

TEST(CommandLineVersion, IsTheNameAndThreeNumbers) {
    const std::string version = runCommand(shellQuote(E2e::velkraPath) + " --version");
    EXPECT_TRUE(std::regex_match(version, std::regex("velkra [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version;
}

}  // namespace
