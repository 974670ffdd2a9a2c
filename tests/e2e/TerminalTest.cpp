// The terminal during and after a run, in a private tmux server: the break, quit, stop and
// flow-control keys and letters typed during the run change nothing and are not echoed, the final
// wait ends only with a new key, the typed keys reach the shell afterwards, and the terminal comes
// back exactly as it was after the normal end, after a fatal signal, a resize, and a stop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Tmux.h"

using namespace std::chrono_literals;
using TestSupport::shellQuote;
using TestSupport::TmuxSession;

namespace {

const std::string termTest = VELKRA_TERMTEST_PATH;
const std::string rightsLine =
    "Copyright (c) 2026 The Velkra developers. Released under the MIT licence.";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One run of a program in tmux, with the terminal's modes written down before and after it, the
// program's process id, and the bytes left in the terminal's input queue once it has ended.
class TerminalRun {
public:
    explicit TerminalRun(const std::string& program, const std::string& tag)
        : base_(::testing::TempDir() + "velkra-term-" + tag + "-" + std::to_string(::getpid())),
          session_("ulimit -c 0; stty -a > " + base_ + ".before; sh -c " +
                       shellQuote("echo $$ > " + base_ + ".pid; exec " + program) +
                       "; code=$?; stty -a > " + base_ + ".after; stty -icanon min 0 time 3; dd bs=256 count=1 of=" +
                       base_ + ".keys 2>/dev/null; exit $code",
                   {.width = 80, .height = 25, .env = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}}}) {}

    ~TerminalRun() {
        for (const char* suffix : {".before", ".after", ".pid", ".keys"}) {
            ::unlink((base_ + suffix).c_str());
        }
    }

    TmuxSession& session() { return session_; }

    int pid() {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = readFile(base_ + ".pid");
            if (!text.empty() && text.back() == '\n') {
                return std::stoi(text);
            }
            ::usleep(20'000);
        }
        return -1;
    }

    void signal(int number) {
        const int target = pid();
        ASSERT_GT(target, 0);
        ::kill(target, number);
    }

    std::string modesBefore() { return readFile(base_ + ".before"); }
    std::string modesAfter() { return readFile(base_ + ".after"); }
    std::string keysLeft() { return readFile(base_ + ".keys"); }

    // The screen and cursor state of a terminal that has been given back.
    void expectGivenBack() {
        EXPECT_EQ(session_.format("#{alternate_on} #{cursor_flag}"), "0 1") << session_.capture();
        EXPECT_FALSE(modesBefore().empty());
        EXPECT_EQ(modesBefore(), modesAfter());
    }

private:
    std::string base_;
    TmuxSession session_;
};

bool anyRowContains(TmuxSession& s, const std::string& needle) {
    for (const std::string& row : s.rows()) {
        if (row.find(needle) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(TerminalKeys, BreakStopAndLettersDuringTheRunChangeNothingAndReachTheShellAfterwards) {
    TerminalRun run(termTest + " 4", "keys");
    TmuxSession& s = run.session();
    ASSERT_TRUE(s.waitForText("Progress:", 30s)) << s.capture();
    ASSERT_FALSE(s.waitForText("Result:", 0ms)) << "the run ended before the keys could be typed";

    s.sendKeys("C-c");
    s.sendKeys("'C-\\'");
    s.sendKeys("C-z");
    s.sendKeys("C-s");
    s.sendLiteral("abc");
    run.signal(SIGINT);  // the break request from outside is ignored as well

    ASSERT_TRUE(s.waitForText("Result:", 120s)) << s.capture();
    EXPECT_TRUE(s.waitForText("Progress:  100 %", 5s)) << s.capture();
    EXPECT_FALSE(anyRowContains(s, "abc")) << s.capture();
    EXPECT_FALSE(anyRowContains(s, "^")) << s.capture();

    // The keys typed during the run are still queued; they do not end the final wait.
    EXPECT_FALSE(s.waitForExit(1500ms).has_value()) << s.capture();
    EXPECT_EQ(s.format("#{alternate_on} #{cursor_flag}"), "1 0");

    s.sendLiteral("q");
    EXPECT_EQ(s.waitForExit(10s), std::optional<int>(0)) << s.capture();
    run.expectGivenBack();
    EXPECT_EQ(run.keysLeft(), "\x03\x1c\x1a\x13" "abcq");
}

struct FatalCase {
    int signal;
    const char* name;
};

class TerminalFatalSignal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(TerminalFatalSignal, GivesTheTerminalBackBeforeTheProcessDies) {
    const FatalCase c = GetParam();
    TerminalRun run(termTest + " 20", c.name);
    TmuxSession& s = run.session();
    ASSERT_TRUE(s.waitForText("Progress:", 30s)) << s.capture();
    run.signal(c.signal);
    EXPECT_EQ(s.waitForExit(10s), std::optional<int>(128 + c.signal)) << s.capture();
    run.expectGivenBack();
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalFatalSignal,
                         ::testing::Values(FatalCase{SIGTERM, "TERM"}, FatalCase{SIGHUP, "HUP"},
                                           FatalCase{SIGQUIT, "QUIT"}, FatalCase{SIGSEGV, "SEGV"},
                                           FatalCase{SIGABRT, "ABRT"}),
                         [](const ::testing::TestParamInfo<FatalCase>& param) {
                             return std::string(param.param.name);
                         });

void expectWholeScreen(TmuxSession& s) {
    const std::vector<std::string> rows = s.rows();
    ASSERT_GE(rows.size(), 7U) << s.capture();
    EXPECT_EQ(rows[0], "Velkra");
    EXPECT_EQ(rows[1], "A floating-point benchmark by the Velkra developers");
    EXPECT_EQ(rows[2], rightsLine);
    EXPECT_EQ(rows[4].rfind("Progress:", 0), 0U) << rows[4];
}

TEST(TerminalResize, AResizeDuringTheRunOrTheFinalWaitIsRedrawnAtTheFullSize) {
    TerminalRun run(termTest + " 4", "resize");
    TmuxSession& s = run.session();
    ASSERT_TRUE(s.waitForText("Progress:", 30s)) << s.capture();

    s.resize(50, 12);
    EXPECT_TRUE(s.waitFor([](const std::string& screen) { return screen.find("MIT licence.") == std::string::npos; }, 5s));
    s.resize(80, 25);
    // The right-hand part of the rights line was cut off by the narrow window: only a redraw
    // brings it back.
    EXPECT_TRUE(s.waitForText("MIT licence.", 5s)) << s.capture();
    ASSERT_TRUE(s.waitForText("Result:", 120s)) << s.capture();
    expectWholeScreen(s);

    // The same during the final wait, which looks after the screen while it waits.
    s.resize(40, 10);
    EXPECT_TRUE(s.waitFor([](const std::string& screen) { return screen.find("MIT licence.") == std::string::npos; }, 5s));
    s.resize(80, 25);
    EXPECT_TRUE(s.waitForText("MIT licence.", 5s)) << s.capture();
    expectWholeScreen(s);
    EXPECT_TRUE(s.waitForText("Result:", 0ms)) << s.capture();
    EXPECT_FALSE(s.exited());

    s.sendLiteral(" ");
    EXPECT_EQ(s.waitForExit(10s), std::optional<int>(0)) << s.capture();
    run.expectGivenBack();
}

TEST(TerminalStop, AStopAndContinueRedrawsTheScreenAndTheRunGoesOn) {
    TerminalRun run(termTest + " 4", "stop");
    TmuxSession& s = run.session();
    ASSERT_TRUE(s.waitForText("Progress:", 30s)) << s.capture();

    run.signal(SIGSTOP);
    // While stopped the terminal is wiped (a reset); the banner rows are never drawn again by
    // the run, so they come back only through the redraw on continue.
    s.tmux("send-keys -t 0 -R");
    EXPECT_TRUE(s.waitFor([](const std::string& screen) { return screen.find("Velkra") == std::string::npos; }, 5s));
    run.signal(SIGCONT);
    EXPECT_TRUE(s.waitForText("MIT licence.", 5s)) << s.capture();

    // A stop request the process group cannot obey (tmux's shell has no job control) gives the
    // terminal back and takes it again at once.
    run.signal(SIGTSTP);
    ASSERT_TRUE(s.waitForText("Result:", 120s)) << s.capture();
    expectWholeScreen(s);
    EXPECT_EQ(s.format("#{alternate_on} #{cursor_flag}"), "1 0");

    s.sendLiteral("x");
    EXPECT_EQ(s.waitForExit(10s), std::optional<int>(0)) << s.capture();
    run.expectGivenBack();
}

TEST(TerminalStop, UnderAJobControlShellTheStoppedProgramLeavesTheScreenAndFgBringsItBack) {
    TmuxSession s("exec bash --norc --noprofile -i",
                  {.width = 80, .height = 25, .env = {{"TERM", "xterm-256color"}, {"PS1", "$ "}}});
    ASSERT_TRUE(s.waitForText("$", 10s)) << s.capture();
    const std::string pidFile =
        ::testing::TempDir() + "velkra-term-job-" + std::to_string(::getpid()) + ".pid";
    s.sendLiteral("sh -c 'echo $$ > " + pidFile + "; exec " + termTest + " 6'");
    s.sendKeys("Enter");
    ASSERT_TRUE(s.waitForText("Progress:", 30s)) << s.capture();
    int pid = -1;
    {
        std::ifstream in(pidFile);
        in >> pid;
    }
    ASSERT_GT(pid, 0);

    ::kill(pid, SIGTSTP);
    EXPECT_TRUE(s.waitForText("Stopped", 5s)) << s.capture();
    EXPECT_EQ(s.format("#{alternate_on} #{cursor_flag}"), "0 1");

    s.sendLiteral("fg");
    s.sendKeys("Enter");
    EXPECT_TRUE(s.waitFor([&](const std::string& screen) {
        return screen.find("MIT licence.") != std::string::npos &&
               s.format("#{alternate_on} #{cursor_flag}") == "1 0";
    }, 5s)) << s.capture();
    ASSERT_TRUE(s.waitForText("Result:", 120s)) << s.capture();
    expectWholeScreen(s);
    s.sendLiteral("k");
    EXPECT_TRUE(s.waitFor([&](const std::string&) { return s.format("#{alternate_on}") == "0"; }, 10s));
    ::unlink(pidFile.c_str());
}

TEST(TerminalRedirected, OutputToAFileShowsTheBlankProgramScreenAndWaitsForAKey) {
    const std::string out = ::testing::TempDir() + "velkra-term-out-" + std::to_string(::getpid());
    TerminalRun run(termTest + " 0 > " + out, "redirected");
    TmuxSession& s = run.session();
    EXPECT_TRUE(s.waitFor([&](const std::string&) { return readFile(out).find("Result:") != std::string::npos; }, 120s));
    EXPECT_TRUE(s.waitFor([&](const std::string&) { return s.format("#{alternate_on}") == "1"; }, 5s));
    EXPECT_EQ(s.capture().find_first_not_of("\n "), std::string::npos) << s.capture();
    s.sendLiteral("z");
    EXPECT_EQ(s.waitForExit(10s), std::optional<int>(0)) << s.capture();
    run.expectGivenBack();
    EXPECT_NE(readFile(out).find("Progress:  100 %  \r\n"), std::string::npos);
    ::unlink(out.c_str());
}

}  // namespace
