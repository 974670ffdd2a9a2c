// The command line: which argument decides, how a refused argument is shown, and what an answer
// that cannot be written returns.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "bench/CommandLine.h"

namespace {

using CommandLine::Action;

struct ParseCase {
    const char* name;
    std::vector<const char*> arguments;
    Action action;
    const char* refused;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, TheFirstArgumentDecides) {
    const ParseCase& c = GetParam();
    const CommandLine::Request request = CommandLine::parse(c.arguments);
    EXPECT_EQ(request.action, c.action);
    EXPECT_EQ(request.refused, c.refused);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineParse,
    ::testing::Values(ParseCase{"None", {}, Action::run, ""},
                      ParseCase{"Help", {"--help"}, Action::help, ""},
                      ParseCase{"ShortHelp", {"-h"}, Action::help, ""},
                      ParseCase{"Version", {"--version"}, Action::version, ""},
                      ParseCase{"Unknown", {"--bogus"}, Action::refuse, "--bogus"},
                      ParseCase{"Operand", {"run"}, Action::refuse, "run"},
                      ParseCase{"Empty", {""}, Action::refuse, ""},
                      ParseCase{"DoubleDash", {"--"}, Action::refuse, "--"},
                      ParseCase{"CaseMatters", {"--HELP"}, Action::refuse, "--HELP"},
                      ParseCase{"NoAbbreviations", {"--vers"}, Action::refuse, "--vers"},
                      ParseCase{"NoValue", {"--help=yes"}, Action::refuse, "--help=yes"},
                      ParseCase{"NoBundling", {"-hh"}, Action::refuse, "-hh"},
                      ParseCase{"HelpThenUnknown", {"--help", "--bogus"}, Action::help, ""},
                      ParseCase{
                          "UnknownThenHelp", {"--bogus", "--help"}, Action::refuse, "--bogus"},
                      ParseCase{"VersionThenHelp", {"--version", "--help"}, Action::version, ""}),
    [](const ::testing::TestParamInfo<ParseCase>& p) { return std::string(p.param.name); });

TEST(CommandLineArguments, SkipTheProgramNameAndSurviveAnEmptyVector) {
    const char* argv[] = {"velkra", "--version", nullptr};
    const auto arguments = CommandLine::argumentsOf(2, argv);
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_STREQ(arguments[0], "--version");
    // A program started with an empty argument vector (argc 0, argv[0] null) has no arguments.
    const char* empty[] = {nullptr};
    EXPECT_TRUE(CommandLine::argumentsOf(0, empty).empty());
    EXPECT_TRUE(CommandLine::argumentsOf(1, argv).empty());
}

struct RefusalCase {
    const char* name;
    std::string argument;
    std::string shown;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class CommandLineRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CommandLineRefusal, ShowsControlCharactersEscaped) {
    const RefusalCase& c = GetParam();
    EXPECT_EQ(CommandLine::refusalText(c.argument),
              "velkra: unrecognised argument '" + c.shown +
                  "'\nTry 'velkra --help' for more information.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineRefusal,
    ::testing::Values(
        RefusalCase{"Plain", "--bogus", "--bogus"},
        RefusalCase{"Escape", "\x1B[?1049h", "\\x1B[?1049h"},
        RefusalCase{"LineEnds", "a\r\nb\tc", "a\\x0D\\x0Ab\\x09c"},
        RefusalCase{"Delete", "a\x7F", "a\\x7F"},
        // U+009B, the one-character CSI, in UTF-8; a lone C2 at the end is only a broken character.
        RefusalCase{"EncodedC1",
                    "\xC2\x9B"
                    "2J",
                    "\\xC2\\x9B2J"},
        // A raw 9B is the one-byte CSI of terminals that take 8-bit controls.
        RefusalCase{"RawC1",
                    "\x9B"
                    "2J\x85",
                    "\\x9B2J\\x85"},
        // Each byte of a broken sequence is escaped; the text after it is read afresh.
        RefusalCase{"LoneLeadByte", "a\xC2", "a\\xC2"},
        RefusalCase{"TruncatedSequence",
                    "\xE2\x82"
                    "caf\xC3\xA9",
                    "\\xE2\\x82caf\xC3\xA9"},
        RefusalCase{"StrayContinuation", "\x80\xBF", "\\x80\\xBF"},
        RefusalCase{"Overlong", "\xC0\xAF\xE0\x80\x9B", "\\xC0\\xAF\\xE0\\x80\\x9B"},
        RefusalCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        RefusalCase{"BeyondUnicode", "\xF4\x90\x80\x80\xFF", "\\xF4\\x90\\x80\\x80\\xFF"},
        // Printable UTF-8 passes unchanged, also where a continuation byte lies in 80..9F.
        RefusalCase{"Utf8Text", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                    "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"}),
    [](const ::testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

std::string contents(std::FILE* file) {
    std::rewind(file);
    std::string out;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        out += static_cast<char>(c);
    }
    return out;
}

TEST(CommandLineAnswer, HelpAndVersionGoToStandardOutput) {
    for (const Action action : {Action::help, Action::version}) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_NE(out, nullptr);
        ASSERT_NE(err, nullptr);
        EXPECT_EQ(CommandLine::answer({action, {}}, out, err), 0);
        EXPECT_EQ(contents(out),
                  action == Action::help ? CommandLine::helpText() : CommandLine::versionText());
        EXPECT_EQ(contents(err), "");
        std::fclose(out);
        std::fclose(err);
    }
}

TEST(CommandLineAnswer, RefusalGoesToStandardErrorWithStatusTwo) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(CommandLine::answer({Action::refuse, "-x"}, out, err), 2);
    EXPECT_EQ(contents(out), "");
    EXPECT_EQ(contents(err), CommandLine::refusalText("-x"));
    std::fclose(out);
    std::fclose(err);
}

// A help that could not be written must not end as a success.
TEST(CommandLineAnswer, UnwrittenHelpIsReportedWith255) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) {
        GTEST_SKIP() << "no /dev/full";
    }
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(CommandLine::answer({Action::help, {}}, full, err), 255);
    EXPECT_EQ(contents(err), "velkra: cannot write to standard output: No space left on device\n");
    std::fclose(full);
    std::fclose(err);
}

}  // namespace
