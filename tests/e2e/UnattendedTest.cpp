// Unattended runs of the real binary: --batch in a terminal and redirected, repeated runs and their
// record in each format, a results file that cannot be written, and runs that did not do the same
// work.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/Programs.h"
#include "numeric/testing/NamedCase.h"
#include "support/Files.h"
#include "support/RecordSchema.h"
#include "support/Tmux.h"

using namespace std::chrono_literals;
using TestSupport::entries;
using TestSupport::readFile;
using TestSupport::runCommand;
using TestSupport::scratchDirectory;
using TestSupport::scratchFile;
using TestSupport::shellQuote;
using TestSupport::TmuxSession;

namespace {

namespace fs = std::filesystem;

const std::string faulty = shellQuote(VELKRA_UNATTENDEDTEST_PATH);
const std::string alternateScreen = "\x1B[?1049h";

// A command in a tmux pane, with every byte it sends to the pane's terminal recorded.
struct PaneRun {
    std::optional<int> status;
    std::string bytes;  // what the terminal received
    std::vector<std::string> rows;
    std::string historySize;  // lines scrolled off the top
};

PaneRun runInPane(const std::string& name, const std::string& command) {
    const std::string gate = scratchFile(name + "-gate");
    const std::string recorded = scratchFile(name + "-pane");
    ::unlink(gate.c_str());
    ::unlink(recorded.c_str());
    // The command waits for the gate, so that the recording runs before it.
    TmuxSession s("while [ ! -e " + shellQuote(gate) + " ]; do sleep 0.02; done; " + command);
    s.tmux("pipe-pane -o -t 0 " + shellQuote("cat > " + shellQuote(recorded)));
    std::ofstream(gate).put('\n');
    PaneRun run;
    run.status = s.waitForExit(120s);
    usleep(200'000);  // the recording's last bytes
    run.bytes = readFile(recorded);
    run.rows = s.rows();
    run.historySize = s.format("#{history_size}");
    ::unlink(gate.c_str());
    ::unlink(recorded.c_str());
    return run;
}

// The result line's value replaced by "S".
std::string withoutSeconds(const std::string& stream) {
    return std::regex_replace(stream, std::regex("Result: [^\r]*\r\n"), "Result: S\r\n");
}

// Standard error of repeated runs with no terminal: only warnings, one a line, each with its code.
void expectOnlyWarnings(const std::string& err) {
    EXPECT_TRUE(std::regex_match(err, std::regex("(velkra: warning \\([a-z-]+\\): [^\n]+\n)*")))
        << err;
}

void expectValidRecord(const std::string& json) {
    EXPECT_EQ(TestSupport::recordSchemaProblems(json), "") << json;
}

}  // namespace

TEST(Batch, RedirectedInAPaneEndsByItselfWithTheLinesOfARedirectedRun) {
    const std::string batch = scratchFile("batch-out");
    const std::string redirected = scratchFile("redirected-out");
    const PaneRun run = runInPane("batch", E2e::velkraCommand + " --batch < /dev/null > " + batch);
    EXPECT_EQ(run.status, 0);
    // Nothing at all reached the terminal: no alternate screen, no cursor change, no text.
    EXPECT_EQ(run.bytes, "");
    EXPECT_EQ(run.bytes.find(alternateScreen), std::string::npos);

    int status = -1;
    runCommand(
        "setsid -w sh -c " + shellQuote(E2e::velkraCommand + " > " + redirected + " < /dev/null"),
        &status);
    EXPECT_EQ(status, 0);
    const std::string batchStream = readFile(batch);
    EXPECT_EQ(withoutSeconds(batchStream), withoutSeconds(readFile(redirected)));
    EXPECT_NE(batchStream.find("\r\n\r\nResult: "), std::string::npos);
    ::unlink(batch.c_str());
    ::unlink(redirected.c_str());
}

TEST(Batch, OnATerminalKeepsTheProgressToOneLine) {
    const PaneRun run = runInPane("batch-tty", E2e::velkraCommand + " --batch");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.bytes.find(alternateScreen), std::string::npos);
    ASSERT_GE(run.rows.size(), 6u);
    EXPECT_EQ(run.rows[0], "Velkra");
    EXPECT_EQ(run.rows[3], "Progress:  100 %");
    EXPECT_EQ(run.rows[4], "");
    EXPECT_TRUE(std::regex_match(run.rows[5], std::regex("Result:  [0-9.E+-]+"))) << run.rows[5];
    EXPECT_EQ(run.historySize, "0") << "the progress scrolled the screen";
    // Every progress line after the first comes after a carriage return alone.
    EXPECT_NE(run.bytes.find("Progress:  0 %  \rProgress:  .2 %  \rProgress:  .2 %  \r"),
              std::string::npos);
}

// A run-time error ends a batch run as it ends a redirected one: the same report in the same
// bytes, exit 255, and no prompt for a key even with the terminal at hand.
TEST(Batch, ErrorsEndAsInARedirectedRun) {
    const std::string out = scratchFile("batch-error");
    const std::string redirected = scratchFile("redirected-error");
    const PaneRun run = runInPane("batch-error", faulty + " --batch > " + out);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.bytes, "");
    int status = -1;
    runCommand("setsid -w sh -c " + shellQuote(shellQuote(E2e::errorTestPath) + " pass 3 6 > " +
                                               redirected + " < /dev/null"),
               &status);
    EXPECT_EQ(status, 255);
    const std::string stream = readFile(out);
    EXPECT_EQ(stream, readFile(redirected));
    EXPECT_NE(stream.find("Overflow"), std::string::npos) << stream;
    EXPECT_EQ(stream.find("Hit any key"), std::string::npos) << stream;
    ::unlink(out.c_str());
    ::unlink(redirected.c_str());
}

TEST(Runs, JsonRecordHasEveryRunWithEqualDigestsAndAgreeingClocks) {
    const std::string err = scratchFile("runs-err");
    int status = -1;
    const std::string out = runCommand(
        E2e::velkraCommand + " --runs 3 --format json --label 'box \"a\"' < /dev/null 2> " + err,
        &status);
    EXPECT_EQ(status, 0);
    // Standard error is no terminal here: no progress line, only the warnings, the record's own.
    const std::string warnings = readFile(err);
    expectOnlyWarnings(warnings);
    ::unlink(err.c_str());
    expectValidRecord(out);

    const nlohmann::json j = nlohmann::json::parse(out);
    EXPECT_EQ(j["schemaVersion"], 1);
    EXPECT_EQ(j["label"], "box \"a\"");
    for (const auto& w : j["warnings"]) {
        EXPECT_NE(warnings.find("velkra: warning (" + w["code"].get<std::string>() +
                                "): " + w["message"].get<std::string>() + "\n"),
                  std::string::npos)
            << w;
    }
    // Three runs are too few whatever the machine; what it says of itself comes first.
    EXPECT_NE(warnings.find("velkra: warning (too-few-runs): 3 runs are fewer than the 6"),
              std::string::npos)
        << warnings;
    EXPECT_EQ(j["program"]["name"], "velkra");
    EXPECT_EQ(j["program"]["version"], VELKRA_VERSION);
    for (const char* field : {"compiler", "compilerVersion", "flags", "architecture"}) {
        EXPECT_FALSE(j["build"][field].get<std::string>().empty()) << field;
    }
    for (const char* field : {"cpu", "kernel", "cLibrary"}) {
        EXPECT_FALSE(j["host"][field].get<std::string>().empty()) << field;
    }
    EXPECT_GE(j["host"]["processors"].get<int>(), 1);
    EXPECT_TRUE(
        std::regex_match(j["started"].get<std::string>(),
                         std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z")));
    const std::string digest = j["kernelStateDigest"];
    EXPECT_TRUE(std::regex_match(digest, std::regex("[0-9a-f]{16}"))) << digest;

    const auto& runs = j["runs"];
    ASSERT_EQ(runs.size(), 3u);
    for (const auto& run : runs) {
        SCOPED_TRACE("run " + run["run"].dump());
        EXPECT_EQ(run["kernelStateDigest"], digest);
        // The Result counts whole hundredths at both ends, each reading rounded to a Single (half a
        // unit, at most 2^-8 s below 86400 s); the monotonic readings bracket the two readings.
        const double result = run["resultSeconds"];
        const double monotonic = run["monotonicNanoseconds"].get<double>() / 1e9;
        EXPECT_NEAR(result, monotonic, 0.01 + 2 * std::ldexp(1.0, -8) + 0.001);
        EXPECT_GT(monotonic, 0.0);
        // The CPU time cannot exceed the time by more than the clocks' granularity (the process
        // has one thread), and the run started on a processor it may use.
        const double cpu =
            run["userCpuSeconds"].get<double>() + run["systemCpuSeconds"].get<double>();
        EXPECT_GT(cpu, 0.0);
        EXPECT_LE(cpu, monotonic + 0.02);
        EXPECT_NE(std::find(j["host"]["affinity"].begin(), j["host"]["affinity"].end(),
                            run["processorAtStart"]),
                  j["host"]["affinity"].end());
        // A host addition takes a processor cycle or more: from 0.05 ns (20 GHz) to 50 ns.
        for (const char* when :
             {"chainNanosecondsPerAdditionBefore", "chainNanosecondsPerAdditionAfter"}) {
            EXPECT_GT(run[when].get<double>(), 0.05) << when;
            EXPECT_LT(run[when].get<double>(), 50.0) << when;
        }
    }
    EXPECT_FALSE(j["host"]["processorsUsed"].empty());
    EXPECT_EQ(j["summary"]["runs"], 3);
    EXPECT_TRUE(j["summary"]["monotonicSeconds"].contains("median"));
}

TEST(Runs, CsvAndTextWithWarmUpAndAProgressLineOnATerminal) {
    const std::string dir = scratchDirectory("runs-csv");
    const PaneRun run = runInPane(
        "runs-tty", E2e::velkraCommand + " --runs 2 --warmup 1 --format csv > " + dir + "/out.csv");
    EXPECT_EQ(run.status, 0);
    // The progress line went to the terminal, was rewritten in place and cleared at the end.
    EXPECT_NE(run.bytes.find("\rvelkra: warm-up run 1 of 1"), std::string::npos) << run.bytes;
    EXPECT_NE(run.bytes.find("\rvelkra: run 2 of 2, median so far "), std::string::npos);
    EXPECT_EQ(run.bytes.find(alternateScreen), std::string::npos);
    // What stays on the screen is the warnings, from the first row: no progress line is left.
    EXPECT_TRUE(run.rows.at(0).starts_with("velkra: warning (")) << run.rows.at(0);
    for (const std::string& row : run.rows) {
        EXPECT_EQ(row.find("median so far"), std::string::npos) << row;
    }
    std::istringstream csv(readFile(dir + "/out.csv"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with(
        "run,resultText,resultSeconds,monotonicNanoseconds,kernelStateDigest,outlier,"))
        << lines[0];
    EXPECT_TRUE(std::regex_match(
        lines[2], std::regex("2,[0-9.E+-]+,[0-9.e+-]+,[0-9]+,[0-9a-f]{16},(true|false),.*")))
        << lines[2];

    int status = -1;
    const std::string text = runCommand(E2e::velkraCommand + " --runs 1 < /dev/null 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(text.find("1 run of the same work\nkernel state digest "), std::string::npos) << text;
    EXPECT_NE(text.find("\nmonotonic clock s "), std::string::npos) << text;
    // The warnings come before the record.
    EXPECT_LT(text.find("velkra: warning (too-few-runs): "), text.find("1 run of the same work"));

    const std::string markdown = runCommand(
        E2e::velkraCommand + " --runs 1 --format markdown --label 'a|b' < /dev/null", &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(markdown.starts_with("**velkra " VELKRA_VERSION "** a\\|b: 1 run of the same work"))
        << markdown;
    EXPECT_NE(markdown.find("\n| | median | min | max | mean | std. dev. |\n|:--|--:|"),
              std::string::npos)
        << markdown;
    fs::remove_all(dir);
}

// A spinning process on the runs' own processor takes about half its time: the record says so.
TEST(Runs, OnABusyProcessorWarnOfABusyMachine) {
    const std::string processor = runCommand("taskset -pc $$ | sed 's/.*: *//; s/[-,].*//'");
    const std::string pin = "taskset -c " + processor.substr(0, processor.find('\n')) + " ";
    int status = -1;
    const std::string out =
        runCommand(pin + "sh -c 'while :; do :; done' & spinner=$!; " + pin + E2e::velkraCommand +
                       " --runs 2 --format json < /dev/null 2>/dev/null; status=$?; kill $spinner; "
                       "exit $status",
                   &status);
    EXPECT_EQ(status, 0);
    expectValidRecord(out);
    const nlohmann::json j = nlohmann::json::parse(out);
    EXPECT_LT(j["summary"]["onProcessorShare"]["median"].get<double>(), 0.8);
    ASSERT_FALSE(j["warnings"].empty());
    EXPECT_EQ(j["warnings"][0]["code"], "busy-machine");
    EXPECT_NE(j["warnings"][0]["message"].get<std::string>().find("on a processor only"),
              std::string::npos)
        << j["warnings"][0];
}

TEST(Runs, OutputFileIsWrittenWholeWithTheUmasksPermissions) {
    const std::string dir = scratchDirectory("runs-output");
    int status = -1;
    const std::string out =
        runCommand("umask 027; " + E2e::velkraCommand + " --runs 2 --format json --output " + dir +
                       "/r.json < /dev/null",
                   &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"r.json"}));
    const std::string record = readFile(dir + "/r.json");
    expectValidRecord(record);
    const nlohmann::json j = nlohmann::json::parse(record);
    EXPECT_EQ(j["runs"].size(), 2u);
    struct stat s {};
    ASSERT_EQ(::stat((dir + "/r.json").c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0640u);
    fs::remove_all(dir);
}

namespace {

struct UnwritableCase : TestSupport::NamedCase {
    std::string path;  // "DIR" stands for a fresh scratch directory
    std::string directory;  // the directory the reason names, or ""
};

class RunsOutput : public ::testing::TestWithParam<UnwritableCase> {};

}  // namespace

TEST_P(RunsOutput, ThatCannotBeWrittenIsRefusedBeforeAnyRunAndLeavesNothing) {
    const std::string dir = scratchDirectory("unwritable");
    std::ofstream(dir + "/plain") << "x";
    fs::create_directory(dir + "/locked");
    fs::permissions(dir + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
    std::string path = std::regex_replace(GetParam().path, std::regex("DIR"), dir);
    std::string directory = std::regex_replace(GetParam().directory, std::regex("DIR"), dir);
    if (path == dir + "/locked/r.json" && ::geteuid() == 0) {
        // The owner's permission bits do not hold the superuser back; /proc takes no file from
        // anyone.
        path = "/proc/velkra-results.json";
        directory = "/proc";
    }
    const auto literal = [](const std::string& text) {
        return std::regex_replace(text, std::regex("[.]"), "[.]");
    };
    const std::vector<std::string> before = entries(dir);
    int status = -1;
    const std::string err = runCommand(
        E2e::velkraCommand + " --runs 3 --output " + shellQuote(path) + " 2>&1 >/dev/null",
        &status);
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(std::regex_match(
        err, std::regex(
                 "velkra: cannot write '" + literal(path) + "': " +
                 (directory.empty() ? "" : "cannot make a file in '" + literal(directory) + "': ") +
                 "[A-Z][a-z A-Z-]+\n")))
        << err;
    EXPECT_EQ(entries(dir), before);
    EXPECT_TRUE(fs::is_empty(dir + "/locked"));
    fs::permissions(dir + "/locked", fs::perms::owner_all);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RunsOutput,
    ::testing::Values(UnwritableCase{"MissingDirectory", "DIR/missing/r.json", "DIR/missing"},
                      UnwritableCase{"FileAsDirectory", "DIR/plain/r.json", ""},
                      UnwritableCase{"ADirectory", "DIR/locked", ""},
                      UnwritableCase{"ReadOnlyDirectory", "DIR/locked/r.json", "DIR/locked"}),
    TestSupport::caseName);

TEST(Runs, ThatDoNotDoTheSameWorkAreAnInternalErrorAndWriteNothing) {
    const std::string dir = scratchDirectory("different");
    int status = -1;
    const std::string err = runCommand(
        faulty + " --runs 3 --output " + dir + "/r.json < /dev/null 2>&1 >/dev/null", &status);
    EXPECT_EQ(status, 3);
    EXPECT_TRUE(
        std::regex_match(err, std::regex("velkra: internal error: run 2 did not do the same "
                                         "work as run 1 \\(kernel state digest "
                                         "[0-9a-f]{16}, not [0-9a-f]{16}\\)\n")))
        << err;
    EXPECT_TRUE(entries(dir).empty());
    fs::remove_all(dir);
}
