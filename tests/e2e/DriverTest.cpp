// The whole program, end to end: its redirected byte stream, and its screen in an 80 x 25 terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/Programs.h"
#include "support/Files.h"
#include "support/Tmux.h"

using namespace std::chrono_literals;
using TestSupport::readFile;
using TestSupport::runCommand;
using TestSupport::scratchFile;
using TestSupport::shellQuote;

namespace {

// A scratch path of this test's, removed with the files named after it (path + suffix) when the
// test ends, however it ends.
class Scratch {
public:
    Scratch(const std::string& name, std::vector<std::string> suffixes)
        : path(scratchFile(name)), suffixes_(std::move(suffixes)) {}
    ~Scratch() {
        for (const std::string& suffix : suffixes_) {
            ::unlink((path + suffix).c_str());
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string path;

private:
    std::vector<std::string> suffixes_;
};

const std::string titleLine = "Velkra";
const std::string creditLine = "A floating-point benchmark by the Velkra developers";

// The progress value of pass p is floor(p / 2) / 5, printed with its sign position.
std::string progressText(int pass) {
    const int fifths = pass / 2;
    const int whole = fifths / 5;
    const int tenths = (fifths % 5) * 2;
    std::string digits = whole == 0 ? (tenths == 0 ? "0" : "") : std::to_string(whole);
    if (tenths != 0) {
        digits += "." + std::to_string(tenths);
    }
    return " " + digits;
}

// Runs a command detached from any terminal (no controlling terminal, standard input empty),
// standard output to a fresh file; returns the exit status.
int runDetached(const std::string& command, const std::string& outFile) {
    int status = 0;
    runCommand("timeout 600 setsid -w sh -c " +
                   shellQuote(command + " > " + outFile + " < /dev/null") + "; echo $? > " +
                   outFile + ".status",
               &status);
    std::ifstream in(outFile + ".status");
    int code = -1;
    in >> code;
    return code;
}

// The expected redirected stream up to the result line's value.
std::string expectedStreamBeforeResult() {
    std::string out = titleLine + "\r\n" + creditLine + "\r\n" + E2e::rightsLine + "\r\n";
    for (int pass = 1; pass <= 1000; ++pass) {
        out += "Progress: " + progressText(pass) + " %  \r\n";
    }
    out += "\r\nResult: ";
    return out;
}

}  // namespace

TEST(ProgressText, CountsInFifthsOfAPercent) {
    EXPECT_EQ(progressText(1), " 0");
    EXPECT_EQ(progressText(2), " .2");
    EXPECT_EQ(progressText(3), " .2");
    EXPECT_EQ(progressText(10), " 1");
    EXPECT_EQ(progressText(11), " 1");
    EXPECT_EQ(progressText(19), " 1.8");
    EXPECT_EQ(progressText(20), " 2");
    EXPECT_EQ(progressText(999), " 99.8");
    EXPECT_EQ(progressText(1000), " 100");
}

struct ClockRun {
    const char* start;
    const char* end;
    const char* result;  // the value's text with its sign position
};

// A case is shown by its two readings, as its name gives them.
void PrintTo(const ClockRun& c, std::ostream* os) { *os << c.start << " to " << c.end; }

class DriverResult : public ::testing::TestWithParam<ClockRun> {};

// The whole run with both clock readings chosen: the redirected stream holds the banner, every
// progress line, the blank line and the result, each line ending in CR LF.
TEST_P(DriverResult, RedirectedStreamHoldsEveryLineAndTheElapsedSeconds) {
    const ClockRun& run = GetParam();
    const Scratch scratch("clock", {"", ".status"});
    const std::string& out = scratch.path;
    const int status =
        runDetached(std::string(VELKRA_CLOCKTEST_PATH) + " " + run.start + " " + run.end, out);
    const std::string stream = readFile(out);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(stream, expectedStreamBeforeResult() + run.result + " \r\n");
}

INSTANTIATE_TEST_SUITE_P(
    ClockReadings, DriverResult,
    ::testing::Values(ClockRun{"12:34:44.44", "12:34:56.78", " 12.33984"},  // not 12.34
                      ClockRun{"10:00:00.45", "10:00:30.10", " 29.65234"},
                      ClockRun{"08:00:00.00", "08:00:00.00", " 0"},  // within one reading
                      ClockRun{"23:59:58.00", "00:00:05.00", " 7"},  // across midnight
                      ClockRun{"23:59:59.99", "00:00:00.00", " .0078125"}),
    [](const ::testing::TestParamInfo<ClockRun>& param) {
        std::string name = std::string("From") + param.param.start + "To" + param.param.end;
        std::erase_if(name, [](char c) { return c == ':' || c == '.'; });
        return name;
    });

TEST(Program, RedirectedWithoutTerminalEndsByItself) {
    const Scratch scratch("plain", {"", ".status"});
    const std::string& out = scratch.path;
    const int status = runDetached(E2e::velkraPath, out);
    const std::string stream = readFile(out);
    EXPECT_EQ(status, 0);
    const std::string head = expectedStreamBeforeResult();
    ASSERT_GE(stream.size(), head.size());
    EXPECT_EQ(stream.substr(0, head.size()), head);
    const std::string tail = stream.substr(head.size());
    EXPECT_TRUE(std::regex_match(tail, std::regex(R"( [0-9.E+-]+ \r\n)"))) << tail;
}

namespace {

// The screen of a run in an 80 x 25 terminal, read while the program waits for its key.
class ProgramScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // The terminal's modes before and after the run, to compare.
        session_ = std::make_unique<TestSupport::TmuxSession>(
            "stty -a > " + stty_ + ".before; " + E2e::velkraPath + "; code=$?; stty -a > " + stty_ +
            ".after; exit $code");
    }
    // The session ends before the files go, so that nothing writes them again.
    void TearDown() override { session_.reset(); }
    const Scratch scratch_{"stty", {".before", ".after"}};
    const std::string& stty_ = scratch_.path;
    std::unique_ptr<TestSupport::TmuxSession> session_;
};

}  // namespace

TEST_F(ProgramScreen, ShowsBannerProgressAndResultThenGivesTheTerminalBack) {
    TestSupport::TmuxSession& s = *session_;
    ASSERT_TRUE(s.waitForText("Result: ", 300s)) << s.capture();
    const std::vector<std::string> rows = s.rows();
    ASSERT_GE(rows.size(), 8u);
    EXPECT_EQ(rows[0], titleLine);
    EXPECT_EQ(rows[1], creditLine);
    EXPECT_EQ(rows[2], E2e::rightsLine);
    EXPECT_EQ(rows[3], "");
    EXPECT_EQ(rows[4], "Progress:  100 %");
    EXPECT_EQ(rows[5], "");
    EXPECT_TRUE(std::regex_match(rows[6], std::regex(R"(Result:  [0-9.E+-]+)"))) << rows[6];
    for (std::size_t r = 7; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r], "") << "row " << r + 1;
    }
    // The program's screen is the alternate one, with the cursor hidden.
    EXPECT_EQ(s.format("#{alternate_on} #{cursor_flag}"), "1 0");

    // Banner in red, the rest in magenta (tmux shows the colour of each run as an SGR sequence).
    const std::string coloured = s.capture(true);
    const auto bannerAt = coloured.find("Velkra");
    const auto progressAt = coloured.find("Progress:");
    ASSERT_NE(bannerAt, std::string::npos);
    ASSERT_NE(progressAt, std::string::npos);
    const std::string beforeBanner = coloured.substr(0, bannerAt);
    const std::string beforeProgress = coloured.substr(bannerAt, progressAt - bannerAt);
    EXPECT_TRUE(std::regex_search(
        beforeBanner, std::regex(R"(\x1b\[[0-9;]*(31|38;5;1|38;2;170;0;0|38;5;124)[;m])")))
        << beforeBanner;
    EXPECT_TRUE(std::regex_search(
        beforeProgress, std::regex(R"(\x1b\[[0-9;]*(35|38;5;5|38;2;170;0;170|38;5;127)[;m])")))
        << beforeProgress;

    // Any key ends the wait; the normal screen comes back with the cursor shown and the modes found.
    s.sendKeys("x");
    EXPECT_EQ(s.waitForExit(10s), 0) << s.capture();
    EXPECT_EQ(s.format("#{alternate_on} #{cursor_flag}"), "0 1");
    EXPECT_EQ(readFile(stty_ + ".before"), readFile(stty_ + ".after"));
}
