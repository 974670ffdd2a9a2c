// The command line: which argument decides, the options and their values, how a refused argument
// and a misuse are shown, and what an answer that cannot be written returns.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "bench/CommandLine.h"
#include "numeric/testing/NamedCase.h"

namespace {

using CommandLine::Action;

// One command line, without the program's name, and what parse must make of it. The case's name
// comes from NamedCase and so stands first in the braces.
struct ParseCase : TestSupport::NamedCase {
    std::vector<const char*> arguments;
    Action action;
    // Empty when nothing is refused, but also when the refused argument is itself the empty
    // string, so the action has to be checked beside it.
    const char* refused;
};

// Instantiated twice, as Arguments and as AmongOptions further down; the two prefixes keep the
// test names of the two tables apart.
class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

// Both fields are compared in every case, so a run, help or version request must also leave
// `refused` empty. With options in front it is the first argument that is not a well-formed option
// which decides: --runs 3 --help is help.
TEST_P(CommandLineParse, TheFirstArgumentDecides) {
    const ParseCase& c = GetParam();
    const CommandLine::Request request = CommandLine::parse(c.arguments);
    EXPECT_EQ(request.action, c.action);
    EXPECT_EQ(request.refused, c.refused);
}

// Names match exactly: another case, a shortened name, a value joined to a flag and bundled
// letters are all refused as a whole, and the refused text is the argument as given. The pairs fix
// the order from the left: --help before --bogus is help and --bogus is never reported, while the
// other way round --bogus is refused. The function at the end supplies the test name's suffix,
// which GoogleTest needs to be unique within the table and made of letters, digits and
// underscores.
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

// The options of unattended and repeated runs, read as a whole command line.
struct OptionsCase : TestSupport::NamedCase {
    std::vector<const char*> arguments;
    // Filled by position: batch, runs, warmup, format, output, label, copies. A field added in the
    // middle of RunOptions would shift the values of the rows below.
    CommandLine::RunOptions expected;
};

class CommandLineOptions : public ::testing::TestWithParam<OptionsCase> {};

// Each field has its own comparison, so a failure names the field that differs. A field added to
// RunOptions goes unchecked until it gets a line here.
TEST_P(CommandLineOptions, AreReadWithTheirValues) {
    const OptionsCase& c = GetParam();
    const CommandLine::Request request = CommandLine::parse(c.arguments);
    // Stops the test on a misuse, whose options mean nothing, and prints the problem that parse
    // found instead.
    ASSERT_EQ(request.action, Action::run) << request.problem;
    const CommandLine::RunOptions& o = request.options;
    EXPECT_EQ(o.batch, c.expected.batch);
    EXPECT_EQ(o.runs, c.expected.runs);
    EXPECT_EQ(o.warmup, c.expected.warmup);
    EXPECT_EQ(o.format, c.expected.format);
    EXPECT_EQ(o.output, c.expected.output);
    EXPECT_EQ(o.label, c.expected.label);
    EXPECT_EQ(o.copies, c.expected.copies);
}

using CommandLine::Copies;
using CommandLine::OutputFormat;
using CommandLine::RunOptions;

// --runs turns batch on by itself, which is why the rows without --batch still expect true. In
// Everything and CopiesOnEveryProcessor the options that depend on --runs come before it, so that
// dependency can only be judged once the whole line is read. A joined value is split at the first
// equals sign: --output=a=b names the file a=b. 10000 is the highest count taken, the partner of
// the 10001 among the misuses. For all and cores the number in Copies stays 0, as it is not known
// while parsing.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineOptions,
    ::testing::Values(
        OptionsCase{"NoneIsTheInteractiveRun", {}, RunOptions{}},
        OptionsCase{"Batch", {"--batch"}, RunOptions{true, 0, 0, OutputFormat::text, "", {}, {}}},
        OptionsCase{"RunsImplyBatch",
                    {"--runs", "10"},
                    RunOptions{true, 10, 0, OutputFormat::text, "", {}, {}}},
        OptionsCase{
            "JoinedValue", {"--runs=7"}, RunOptions{true, 7, 0, OutputFormat::text, "", {}, {}}},
        OptionsCase{"BatchWithRuns",
                    {"--batch", "--runs", "2"},
                    {true, 2, 0, OutputFormat::text, "", {}, {}}},
        OptionsCase{"LeadingZeros",
                    {"--runs", "007"},
                    RunOptions{true, 7, 0, OutputFormat::text, "", {}, {}}},
        OptionsCase{"Limit",
                    {"--runs", "10000"},
                    RunOptions{true, 10000, 0, OutputFormat::text, "", {}, {}}},
        OptionsCase{"Everything",
                    {"--format", "json", "--output=r.json", "--warmup", "0", "--runs", "3"},
                    RunOptions{true, 3, 0, OutputFormat::json, "r.json", {}, {}}},
        OptionsCase{"Csv",
                    {"--runs", "1", "--format=csv", "--warmup=2"},
                    RunOptions{true, 1, 2, OutputFormat::csv, "", {}, {}}},
        // A value is taken as it comes, as with getopt: even one that looks like an option.
        OptionsCase{"ValueLikeAnOption",
                    {"--runs", "1", "--output", "--batch"},
                    RunOptions{true, 1, 0, OutputFormat::text, "--batch", {}, {}}},
        OptionsCase{"ValueWithEquals",
                    {"--runs", "1", "--output=a=b"},
                    RunOptions{true, 1, 0, OutputFormat::text, "a=b", {}, {}}},
        OptionsCase{"MarkdownWithALabel",
                    {"--runs", "5", "--format", "markdown", "--label=laptop, on battery ⚡"},
                    RunOptions{true, 5, 0, OutputFormat::markdown, "", "laptop, on battery ⚡", {}}},
        OptionsCase{"CopiesCount",
                    {"--runs", "3", "--copies", "04"},
                    RunOptions{true, 3, 0, OutputFormat::text, "", {}, {Copies::Kind::count, 4}}},
        OptionsCase{"CopiesOnEveryProcessor",
                    {"--copies=all", "--runs", "3"},
                    RunOptions{true, 3, 0, OutputFormat::text, "", {}, {Copies::Kind::all, 0}}},
        OptionsCase{"CopiesOnEveryCore",
                    {"--runs", "3", "--warmup", "1", "--copies", "cores"},
                    RunOptions{true, 3, 1, OutputFormat::text, "", {}, {Copies::Kind::cores, 0}}}),
    [](const ::testing::TestParamInfo<OptionsCase>& p) { return std::string(p.param.name); });

// Bad values, missing values, repeated and misplaced options: the first problem from the left,
// as one line that names the option and, for a number, its range.
struct MisuseCase : TestSupport::NamedCase {
    std::vector<const char*> arguments;
    // The whole text, compared exactly. It has neither the program's name in front nor the hint to
    // try --help behind it; CommandLine::answer puts those around it when it prints.
    const char* problem;
};

class CommandLineMisuse : public ::testing::TestWithParam<MisuseCase> {};

// Only the action and the problem are compared: what the options hold after a misuse is left open.
TEST_P(CommandLineMisuse, IsTheFirstProblemInOneLine) {
    const MisuseCase& c = GetParam();
    const CommandLine::Request request = CommandLine::parse(c.arguments);
    EXPECT_EQ(request.action, Action::misuse);
    EXPECT_EQ(request.problem, c.problem);
}

// The bounds are tried from outside: 0 and 10001 for --runs, -1 for --warmup, 0 and 1000000 for
// --copies. The twenty nines do not fit in 64 bits, so a reading that wraps or stops at the type's
// limit must still report the text as typed. A plus sign and a leading blank, which strtol would
// accept, are refused. --batch does not stand in for --runs: --batch --format json still needs
// --runs N. FirstProblemWins has three problems, and the bad format is reported because a missing
// --runs only shows at the end of the line.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineMisuse,
    ::testing::Values(
        MisuseCase{"Zero",
                   {"--runs", "0"},
                   "option '--runs' takes a whole number from 1 to 10000, not '0'"},
        MisuseCase{"Negative",
                   {"--runs", "-1"},
                   "option '--runs' takes a whole number from 1 to 10000, not '-1'"},
        MisuseCase{"Letters",
                   {"--runs", "abc"},
                   "option '--runs' takes a whole number from 1 to 10000, not 'abc'"},
        MisuseCase{"Exponent",
                   {"--runs", "1e9"},
                   "option '--runs' takes a whole number from 1 to 10000, not '1e9'"},
        MisuseCase{"AboveTheLimit",
                   {"--runs", "10001"},
                   "option '--runs' takes a whole number from 1 to 10000, not '10001'"},
        MisuseCase{
            "FarAboveTheLimit",
            {"--runs=99999999999999999999"},
            "option '--runs' takes a whole number from 1 to 10000, not '99999999999999999999'"},
        MisuseCase{"Plus",
                   {"--runs", "+3"},
                   "option '--runs' takes a whole number from 1 to 10000, not '+3'"},
        MisuseCase{"Blank",
                   {"--runs", " 3"},
                   "option '--runs' takes a whole number from 1 to 10000, not ' 3'"},
        MisuseCase{"EmptyNumber",
                   {"--runs="},
                   "option '--runs' takes a whole number from 1 to 10000, not ''"},
        MisuseCase{"ControlBytesShownEscaped",
                   {"--runs", "\x1B[2J"},
                   "option '--runs' takes a whole number from 1 to 10000, not '\\x1B[2J'"},
        MisuseCase{"BadWarmup",
                   {"--runs", "2", "--warmup", "-1"},
                   "option '--warmup' takes a whole number from 0 to 10000, not '-1'"},
        MisuseCase{"Xml",
                   {"--runs", "2", "--format", "xml"},
                   "option '--format' takes text, json, csv or markdown, not 'xml'"},
        MisuseCase{"FormatCase",
                   {"--runs", "2", "--format", "JSON"},
                   "option '--format' takes text, json, csv or markdown, not 'JSON'"},
        MisuseCase{"EmptyOutput",
                   {"--runs", "2", "--output", ""},
                   "option '--output' takes a file name, not an empty one"},
        MisuseCase{"MissingValue", {"--runs"}, "option '--runs' needs a value"},
        MisuseCase{
            "MissingValueAtTheEnd", {"--runs", "2", "--format"}, "option '--format' needs a value"},
        MisuseCase{
            "Repeated", {"--runs", "2", "--runs", "2"}, "option '--runs' is given more than once"},
        MisuseCase{
            "RepeatedFlag", {"--batch", "--batch"}, "option '--batch' is given more than once"},
        MisuseCase{"RepeatedJoined",
                   {"--runs", "2", "--format=csv", "--format", "json"},
                   "option '--format' is given more than once"},
        MisuseCase{"EmptyLabel",
                   {"--runs", "2", "--label="},
                   "option '--label' takes printable text of 1 to 200 bytes, not ''"},
        // A label reaches JSON, Markdown and the terminal: no controls, no broken UTF-8.
        MisuseCase{"LabelWithAControl",
                   {"--runs", "2", "--label", "a\nb"},
                   "option '--label' takes printable text of 1 to 200 bytes, not 'a\\x0Ab'"},
        MisuseCase{"LabelNotUtf8",
                   {"--runs", "2", "--label", "caf\xE9"},
                   "option '--label' takes printable text of 1 to 200 bytes, not 'caf\\xE9'"},
        MisuseCase{"LabelWithoutRuns", {"--label", "x"}, "option '--label' needs --runs N"},
        MisuseCase{"WarmupWithoutRuns", {"--warmup", "2"}, "option '--warmup' needs --runs N"},
        MisuseCase{"FormatWithBatchOnly",
                   {"--batch", "--format", "json"},
                   "option '--format' needs --runs N"},
        MisuseCase{"OutputWithoutRuns", {"--output", "r.json"}, "option '--output' needs --runs N"},
        MisuseCase{
            "NoCopies",
            {"--runs", "2", "--copies", "0"},
            "option '--copies' takes a whole number from 1 to 999999, all or cores, not '0'"},
        MisuseCase{"CopiesBeyondTheLimit",
                   {"--runs", "2", "--copies", "1000000"},
                   "option '--copies' takes a whole number from 1 to 999999, all or cores, not "
                   "'1000000'"},
        MisuseCase{
            "CopiesOfAnotherName",
            {"--runs", "2", "--copies", "ALL"},
            "option '--copies' takes a whole number from 1 to 999999, all or cores, not 'ALL'"},
        MisuseCase{"CopiesEmpty",
                   {"--runs", "2", "--copies="},
                   "option '--copies' takes a whole number from 1 to 999999, all or cores, not ''"},
        MisuseCase{"CopiesWithoutRuns", {"--copies", "all"}, "option '--copies' needs --runs N"},
        MisuseCase{"CopiesRepeated",
                   {"--runs", "2", "--copies", "2", "--copies=all"},
                   "option '--copies' is given more than once"},
        // Left to right: the bad value comes before the missing --runs.
        MisuseCase{"FirstProblemWins",
                   {"--format", "xml", "--warmup", "x"},
                   "option '--format' takes text, json, csv or markdown, not 'xml'"}),
    [](const ::testing::TestParamInfo<MisuseCase>& p) { return std::string(p.param.name); });

// The processors of the copies, from the affinity and the topology files.
struct CopyProcessorsCase : TestSupport::NamedCase {
    // An empty value, as in the None case, is a command line without --copies: no processors are
    // chosen, and that is not a problem.
    Copies copies;
    // The processor numbers this process may run on, ascending but not necessarily without gaps.
    // An empty list stands for a system that does not say.
    std::vector<unsigned> affinity;
    // The processors expected, one for each copy, in ascending order; empty when there is a
    // problem.
    std::vector<unsigned> processors;
    // A remark that goes with a valid choice, where the cores had to be guessed at in part; unlike
    // `problem` it does not stop the run from having processors.
    const char* note;
    const char* problem;
};

class CommandLineCopyProcessors : public ::testing::TestWithParam<CopyProcessorsCase> {};

// Stands in for reading a topology file: copyProcessors gets it as its reader, so the results do
// not depend on the machine the tests run on. It answers with a file's contents, line end
// included, or with nullopt for a file that cannot be read.
std::optional<std::string> twoThreadsACore(const std::string& path) {
    // cpuN's siblings are N and N + 4, of eight processors.
    const std::string prefix = "/sys/devices/system/cpu/cpu";
    const std::string suffix = "/topology/thread_siblings_list";
    // Any path but a processor's sibling list counts as missing, so asking for another topology
    // file would show up as processors with unknown cores.
    if (!path.starts_with(prefix) || !path.ends_with(suffix)) {
        return std::nullopt;
    }
    // The number is what stands between the two fixed parts: in
    // /sys/devices/system/cpu/cpu5/topology/thread_siblings_list it is 5.
    const unsigned n = static_cast<unsigned>(
        std::stoul(path.substr(prefix.size(), path.size() - prefix.size() - suffix.size())));
    // Processor 2's file still reads 2,6, so the table can tell whether a processor without a file
    // of its own is counted on its own account even when a sibling names it.
    if (n == 6) {
        return std::nullopt;  // missing, as in some containers
    }
    // Both threads of a core get the same text: 1 and 5 both give 1,5.
    return std::to_string(n % 4) + "," + std::to_string(n % 4 + 4) + "\n";
}

// All three results are compared in every case, so a plain success must leave the note and the
// problem empty, and a problem must leave no processors.
TEST_P(CommandLineCopyProcessors, AreOneACopyOrAProblem) {
    const CopyProcessorsCase& c = GetParam();
    const CommandLine::CopyProcessors chosen =
        CommandLine::copyProcessors(c.copies, c.affinity, twoThreadsACore);
    EXPECT_EQ(chosen.processors, c.processors);
    EXPECT_EQ(chosen.note, c.note);
    EXPECT_EQ(chosen.problem, c.problem);
}

// The eight processors that twoThreadsACore describes, used both as an affinity and as an expected
// choice.
const std::vector<unsigned> eight{0, 1, 2, 3, 4, 5, 6, 7};

// A count takes processors from the front of the affinity: 3 of 2, 3, 9, 10 gives 2, 3, 9. Five
// copies on four processors is a problem, and its text shows the affinity with neighbours joined
// to ranges, 0-2,5. For cores, the first thread of each core is kept: of 0, 1, 4, 5 the processors
// 4 and 5 share cores with 0 and 1 and drop out. With all eight, 4, 5 and 7 drop out, but 6 has no
// file and stays as a core of its own, which the note tells.
INSTANTIATE_TEST_SUITE_P(
    Affinities, CommandLineCopyProcessors,
    ::testing::Values(
        CopyProcessorsCase{"None", {}, eight, {}, "", ""},
        CopyProcessorsCase{
            "FirstOfTheAffinity", {Copies::Kind::count, 3}, {2, 3, 9, 10}, {2, 3, 9}, "", ""},
        CopyProcessorsCase{"AsManyAsProcessors", {Copies::Kind::count, 8}, eight, eight, "", ""},
        CopyProcessorsCase{"MoreThanProcessors",
                           {Copies::Kind::count, 5},
                           {0, 1, 2, 5},
                           {},
                           "",
                           "option '--copies' asks for 5 copies, one a processor, and this process "
                           "may use 4 (0-2,5)"},
        CopyProcessorsCase{"All", {Copies::Kind::all, 0}, {1, 3, 5}, {1, 3, 5}, "", ""},
        CopyProcessorsCase{"Cores", {Copies::Kind::cores, 0}, {0, 1, 4, 5}, {0, 1}, "", ""},
        CopyProcessorsCase{"CoresPartlyUnknown",
                           {Copies::Kind::cores, 0},
                           eight,
                           {0, 1, 2, 3, 6},
                           "the system does not say which processors share a core with processor "
                           "6: --copies cores counts each as a core of its own",
                           ""},
        CopyProcessorsCase{"NoAffinity",
                           {Copies::Kind::all, 0},
                           {},
                           {},
                           "",
                           "option '--copies' needs the processors this process may use, and the "
                           "system does not say which they are"}),
    TestSupport::caseName);

// The limit itself is still taken and one byte more is not. Both labels are built from
// maximumLabelBytes, so the test follows a changed limit, while the messages in the misuse table
// spell out 200 and would have to be changed by hand.
TEST(CommandLineLabel, LongerThanTheLimitIsAMisuse) {
    const std::string longest(CommandLine::maximumLabelBytes, 'x');
    const std::string tooLong = longest + "x";
    // Only pointers go into the vector, so the strings behind them must live until parse has read
    // them.
    const std::vector<const char*> fits{"--runs", "1", "--label", longest.c_str()};
    EXPECT_EQ(CommandLine::parse(fits).options.label, longest);
    const std::vector<const char*> over{"--runs", "1", "--label", tooLong.c_str()};
    EXPECT_EQ(CommandLine::parse(over).action, Action::misuse);
}

// Help, version and unknown arguments keep their place among the new options.
INSTANTIATE_TEST_SUITE_P(
    AmongOptions, CommandLineParse,
    ::testing::Values(ParseCase{"HelpAfterOptions", {"--runs", "3", "--help"}, Action::help, ""},
                      ParseCase{"HelpBeforeABadValue", {"--help", "--runs", "0"}, Action::help, ""},
                      ParseCase{
                          "UnknownAfterOptions", {"--batch", "--bogus"}, Action::refuse, "--bogus"},
                      ParseCase{"FlagWithValue", {"--batch=yes"}, Action::refuse, "--batch=yes"},
                      ParseCase{"NoAbbreviatedOption", {"--run", "3"}, Action::refuse, "--run"},
                      ParseCase{"SingleDash", {"-runs", "3"}, Action::refuse, "-runs"}),
    [](const ::testing::TestParamInfo<ParseCase>& p) { return std::string(p.param.name); });

TEST(CommandLineArguments, SkipTheProgramNameAndSurviveAnEmptyVector) {
    // Laid out as main receives it: the program's name, the arguments, and a closing null that
    // argc does not count.
    const char* argv[] = {"velkra", "--version", nullptr};
    const auto arguments = CommandLine::argumentsOf(2, argv);
    // An assertion, not an expectation, because the next line reads the first element.
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_STREQ(arguments[0], "--version");
    // A program started with an empty argument vector (argc 0, argv[0] null) has no arguments.
    const char* empty[] = {nullptr};
    // With argc 0 there is no name to skip; skipping one regardless would start beyond the end of
    // the arguments.
    EXPECT_TRUE(CommandLine::argumentsOf(0, empty).empty());
    // The same array with argc 1 gives nothing although --version still stands in it: the count
    // decides where the arguments end, not the closing null.
    EXPECT_TRUE(CommandLine::argumentsOf(1, argv).empty());
}

// An argument as its raw bytes, and the text it must appear as in a message.
struct EchoCase : TestSupport::NamedCase {
    // Handed to parse through c_str(), so a case with a zero byte inside would be cut short there.
    std::string argument;
    // In the escaped form a byte becomes a backslash, an x and two upper-case hex digits; the
    // source doubles the backslash to get that text rather than the byte.
    std::string shown;
};

class CommandLineEcho : public ::testing::TestWithParam<EchoCase> {};

// An argument is shown by one rule wherever it is echoed: refused, and as an option's value.
TEST_P(CommandLineEcho, ShowsWhatCouldNotBeSeenEscaped) {
    const EchoCase& c = GetParam();
    EXPECT_EQ(CommandLine::refusalText(c.argument),
              "velkra: unrecognised argument '" + c.shown +
                  "'\nTry 'velkra --help' for more information.\n");
    // The second way to an echo: the argument as a bad --format value. This works for every row as
    // long as no row's argument is itself a format's name.
    const char* arguments[] = {"--runs", "1", "--format", c.argument.c_str()};
    EXPECT_EQ(CommandLine::parse(arguments).problem,
              "option '--format' takes text, json, csv or markdown, not '" + c.shown + "'");
}

// A hex escape in C++ runs on over every hex digit that follows, so literals are split where the
// next character is one: unsplit, the 2 after 9B would become part of the escape.
// TruncatedSequence shows reading start afresh: E2 82 opens a three-byte character, the c cannot
// continue it, so those two bytes are escaped while caf and the whole C3 A9 after it pass. ED A0
// 80 would encode the surrogate U+D800 and F4 90 80 80 a value above U+10FFFF. The marks are
// U+0301 (CC 81) and U+034F (CD 8F); the second shows nothing by itself, even after a letter.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineEcho,
    ::testing::Values(
        EchoCase{"Plain", "--bogus", "--bogus"}, EchoCase{"Escape", "\x1B[?1049h", "\\x1B[?1049h"},
        EchoCase{"LineEnds", "a\r\nb\tc", "a\\x0D\\x0Ab\\x09c"},
        EchoCase{"Delete", "a\x7F", "a\\x7F"},
        // U+009B, the one-character CSI, in UTF-8; a lone C2 at the end is only a broken character.
        EchoCase{"EncodedC1",
                 "\xC2\x9B"
                 "2J",
                 "\\xC2\\x9B2J"},
        // A raw 9B is the one-byte CSI of terminals that take 8-bit controls.
        EchoCase{"RawC1",
                 "\x9B"
                 "2J\x85",
                 "\\x9B2J\\x85"},
        // Each byte of a broken sequence is escaped; the text after it is read afresh.
        EchoCase{"LoneLeadByte", "a\xC2", "a\\xC2"},
        EchoCase{"TruncatedSequence",
                 "\xE2\x82"
                 "caf\xC3\xA9",
                 "\\xE2\\x82caf\xC3\xA9"},
        EchoCase{"StrayContinuation", "\x80\xBF", "\\x80\\xBF"},
        EchoCase{"Overlong", "\xC0\xAF\xE0\x80\x9B", "\\xC0\\xAF\\xE0\\x80\\x9B"},
        EchoCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        EchoCase{"BeyondUnicode", "\xF4\x90\x80\x80\xFF", "\\xF4\\x90\\x80\\x80\\xFF"},
        // Printable UTF-8 passes unchanged, also where a continuation byte lies in 80..9F.
        EchoCase{"Utf8Text", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                 "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        // Characters that change the direction of what follows, or hide: U+202E (right-to-left
        // override), U+2066 and U+2069 (isolates), U+200B (zero width space), U+FEFF (byte order
        // mark), U+E0041 (a tag), U+2028 and U+2029 (line and paragraph separators).
        EchoCase{"DirectionOverride",
                 "\xE2\x80\xAE"
                 "5",
                 "\\xE2\\x80\\xAE5"},
        EchoCase{"Isolates",
                 "a\xE2\x81\xA6"
                 "b\xE2\x81\xA9",
                 "a\\xE2\\x81\\xA6b\\xE2\\x81\\xA9"},
        EchoCase{"ZeroWidthAndByteOrderMark",
                 "\xEF\xBB\xBF"
                 "a\xE2\x80\x8B"
                 "b",
                 "\\xEF\\xBB\\xBFa\\xE2\\x80\\x8Bb"},
        EchoCase{"Tag", "a\xF3\xA0\x81\x81", "a\\xF3\\xA0\\x81\\x81"},
        EchoCase{"Separators",
                 "a\xE2\x80\xA8"
                 "b\xE2\x80\xA9",
                 "a\\xE2\\x80\\xA8b\\xE2\\x80\\xA9"},
        // A combining mark joins the character before it: after a letter it is that letter's
        // accent; with nothing printable before it (the start, or an escape) it would join the
        // quote or stand unseen, and is escaped.
        EchoCase{"CombiningAfterALetter", "e\xCC\x81\xCD\x8F", "e\xCC\x81\xCD\x8F"},
        EchoCase{"CombiningAtTheStart",
                 "\xCD\x8F"
                 "a",
                 "\\xCD\\x8Fa"},
        EchoCase{"CombiningAfterAnEscape", "\x1B\xCC\x81", "\\x1B\\xCC\\x81"}),
    [](const ::testing::TestParamInfo<EchoCase>& p) { return std::string(p.param.name); });

// Everything written to the file so far, read from its start; the stream is left at its end.
std::string contents(std::FILE* file) {
    // After writing, the position is at the end, and C also demands a repositioning or a flush
    // before a stream opened for update goes from writing to reading.
    std::rewind(file);
    std::string out;
    // fgetc returns an int so that EOF stays distinct from the byte FF; a char here could end the
    // loop early or never.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        out += static_cast<char>(c);
    }
    return out;
}

TEST(CommandLineAnswer, HelpAndVersionGoToStandardOutput) {
    for (const Action action : {Action::help, Action::version}) {
        // One file for each stream, so text sent to the wrong one is noticed. A file from tmpfile
        // is removed when it is closed.
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_NE(out, nullptr);
        ASSERT_NE(err, nullptr);
        EXPECT_EQ(CommandLine::answer({action, {}, {}, {}}, out, err), 0);
        // Compared with the functions that make the texts: this settles where the text goes and
        // that it arrives whole, not how it is worded.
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
    // The second member of a Request is the refused argument, the one refusalText is given below.
    EXPECT_EQ(CommandLine::answer({Action::refuse, "-x", {}, {}}, out, err), 2);
    EXPECT_EQ(contents(out), "");
    EXPECT_EQ(contents(err), CommandLine::refusalText("-x"));
    std::fclose(out);
    std::fclose(err);
}

TEST(CommandLineAnswer, MisuseGoesToStandardErrorWithStatusTwo) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    // Taken from parse instead of being put together by hand, so the test covers the way from the
    // argument to the printed line.
    const CommandLine::Request request = CommandLine::parse(std::vector<const char*>{"--runs"});
    EXPECT_EQ(CommandLine::answer(request, out, err), 2);
    EXPECT_EQ(contents(out), "");
    // The full output is spelled out here, as the one place where the program's name and the hint
    // around a misuse's problem are checked.
    EXPECT_EQ(contents(err),
              "velkra: option '--runs' needs a value\nTry 'velkra --help' for more information.\n");
    std::fclose(out);
    std::fclose(err);
}

// A help that could not be written must not end as a success.
TEST(CommandLineAnswer, UnwrittenHelpIsReportedWith255) {
    // On Linux this device opens normally and fails every write with ENOSPC. Since stdio buffers,
    // the failure may not show until the stream is flushed, so checking the result of the print
    // alone would miss it.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) {
        // Ends the test as skipped, so nothing below runs with a null stream.
        GTEST_SKIP() << "no /dev/full";
    }
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(CommandLine::answer({Action::help, {}, {}, {}}, full, err), 255);
    // The part after the last colon is the system's message for ENOSPC in the untranslated C
    // locale.
    EXPECT_EQ(contents(err), "velkra: cannot write to standard output: No space left on device\n");
    std::fclose(full);
    std::fclose(err);
}

// `velkra compare`: its options anywhere among the records, GNU style, and the records in order.
struct CompareCase {
    // Held here directly, as this struct does not derive from NamedCase; PrintTo and the table's
    // naming function both read it.
    const char* name;
    std::vector<const char*> arguments;  // after "compare"
    Action action;
    // Compared, like the records, only when the action is run; the other rows hold text and an
    // empty list as fillers.
    OutputFormat format;
    std::vector<std::string> records;
    std::string problem;  // for misuse, or the refused argument
};

// GoogleTest finds this by the type of its argument, so it has to stay in the same namespace as
// CompareCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

class CommandLineCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CommandLineCompare, ReadsRecordsAndOptions) {
    const CompareCase& c = GetParam();
    // The word itself goes in front because isCompare looks at the whole command line, while
    // parseCompare takes only what follows it, hence the subspan below.
    std::vector<const char*> arguments{"compare"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ASSERT_TRUE(CommandLine::isCompare(arguments));
    const CommandLine::CompareRequest r =
        CommandLine::parseCompare(std::span<const char* const>(arguments).subspan(1));
    EXPECT_EQ(r.request.action, c.action);
    // Only what the action gives meaning to is compared. Help has nothing more to check, so its
    // row passes on the action alone.
    if (c.action == Action::run) {
        EXPECT_EQ(r.format, c.format);
        EXPECT_EQ(r.records, c.records);
    } else if (c.action == Action::refuse) {
        EXPECT_EQ(r.request.refused, c.problem);
    } else if (c.action == Action::misuse) {
        EXPECT_EQ(r.request.problem, c.problem);
    }
}

// After a bare -- everything is a record, --format and - included. The number of records is judged
// at the end: a.json --help is help, not a complaint about a single record. --runs is an option of
// the main command and therefore unknown here: it is refused, not a misuse. Giving --format twice
// is caught even when one is joined and the other is not. The last row has one record more than
// the 26 allowed.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineCompare,
    ::testing::Values(
        CompareCase{"TwoRecords",
                    {"a.json", "b.json"},
                    Action::run,
                    OutputFormat::text,
                    {"a.json", "b.json"},
                    {}},
        CompareCase{"FormatAnywhere",
                    {"a.json", "--format", "markdown", "b.json", "c.json"},
                    Action::run,
                    OutputFormat::markdown,
                    {"a.json", "b.json", "c.json"},
                    {}},
        CompareCase{"JoinedFormat",
                    {"--format=csv", "a.json", "b.json"},
                    Action::run,
                    OutputFormat::csv,
                    {"a.json", "b.json"},
                    {}},
        CompareCase{"DashesEndTheOptions",
                    {"a.json", "--", "--format", "-"},
                    Action::run,
                    OutputFormat::text,
                    {"a.json", "--format", "-"},
                    {}},
        CompareCase{"Help", {"a.json", "--help"}, Action::help, OutputFormat::text, {}, {}},
        CompareCase{"UnknownOption",
                    {"a.json", "b.json", "--runs", "3"},
                    Action::refuse,
                    OutputFormat::text,
                    {},
                    "--runs"},
        CompareCase{"OneRecord",
                    {"a.json"},
                    Action::misuse,
                    OutputFormat::text,
                    {},
                    "compare needs two records or more, not 1"},
        CompareCase{"BadFormat",
                    {"--format", "xml", "a.json", "b.json"},
                    Action::misuse,
                    OutputFormat::text,
                    {},
                    "option '--format' of compare takes text, json, csv or markdown, not 'xml'"},
        CompareCase{"RepeatedFormat",
                    {"--format", "csv", "--format=json", "a", "b"},
                    Action::misuse,
                    OutputFormat::text,
                    {},
                    "option '--format' is given more than once"},
        CompareCase{"FormatWithoutValue",
                    {"a", "b", "--format"},
                    Action::misuse,
                    OutputFormat::text,
                    {},
                    "option '--format' needs a value"},
        CompareCase{
            "TooManyRecords",
            {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14",
             "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27"},
            Action::misuse,
            OutputFormat::text,
            {},
            "compare takes at most 26 records, not 27"}),
    [](const ::testing::TestParamInfo<CompareCase>& p) { return std::string(p.param.name); });

// --confidence and --threshold: taken in their ranges, any other value a misuse (exit 2).
TEST(CommandLineCompare, TakesAConfidenceAndAThresholdInTheirRangesOnly) {
    // Using 0 for refused works because 0 lies outside both ranges, so no accepted value can be
    // mistaken for it.
    const struct {
        const char* option;
        const char* value;
        double taken;  // 0: refused
    } cases[] = {
        {"--confidence", "0.99", 0.99},
        {"--confidence", "0.5", 0.5},
        {"--confidence", "0.9999", 0.9999},
        {"--confidence", "1", 0},
        {"--confidence", "95", 0},
        {"--confidence", "0.4", 0},
        {"--confidence", "nan", 0},
        {"--confidence", "0.9x", 0},
        {"--confidence", "", 0},
        {"--threshold", "1", 1},
        {"--threshold", "0.5", 0.5},
        {"--threshold", "100", 100},
        {"--threshold", "0", 0},
        {"--threshold", "-5", 0},
        {"--threshold", "101", 0},
        {"--threshold", "inf", 0},
        {"--threshold", "5%", 0},
    };
    // Confidence is taken at 0.5 and 0.9999 and refused at 0.4 and 1; threshold is taken at 100
    // and refused at 0 and 101. 95 shows that a confidence is a fraction, not a percentage. nan
    // matters because every comparison with it is false: a check that only asks whether a value is
    // below the least or above the greatest would let it pass. 0.9x and 5% begin with a good
    // number, so the whole text has to be read as one.
    for (const auto& c : cases) {
        // Must outlive the parse call, as the vector keeps only a pointer into it. The joined form
        // also lets the empty value be written, as --confidence= with nothing after it.
        const std::string joined = std::string(c.option) + "=" + c.value;
        const std::vector<const char*> arguments{joined.c_str(), "a.json", "b.json"};
        const CommandLine::CompareRequest r = CommandLine::parseCompare(arguments);
        // Through a string_view, so the characters are compared and not the addresses of two
        // literals.
        const bool confidence = std::string_view(c.option) == "--confidence";
        if (c.taken == 0) {
            EXPECT_EQ(r.request.action, Action::misuse) << joined;
            // Looks only for the option's name; the wording of the message is left open.
            EXPECT_NE(r.request.problem.find(c.option), std::string::npos) << r.request.problem;
        } else {
            EXPECT_EQ(r.request.action, Action::run) << joined;
            // Exact equality is meant: the literal and the parsed text are the same decimal
            // number, and correct rounding turns both into the same double.
            EXPECT_EQ(confidence ? r.confidence : r.threshold, c.taken) << joined;
        }
    }
    // Without the options the defaults hold: 0.95, the same value as RankStatistics::confidence,
    // and a threshold of 5.
    const std::vector<const char*> none{"a.json", "b.json"};
    EXPECT_EQ(CommandLine::parseCompare(none).confidence, 0.95);
    EXPECT_EQ(CommandLine::parseCompare(none).threshold, 5);
}

TEST(CommandLineCompare, IsTheFirstArgumentOnly) {
    // After --runs 2 the word is an ordinary operand, which parse refuses, so options of the main
    // command cannot be put in front of compare.
    const std::vector<const char*> later{"--runs", "2", "compare"};
    EXPECT_FALSE(CommandLine::isCompare(later));
    EXPECT_EQ(CommandLine::parse(later).action, Action::refuse);
}

}  // namespace
