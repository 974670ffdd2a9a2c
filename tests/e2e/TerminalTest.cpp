// The terminal during and after a run, in a private tmux server: the break, quit, stop and
// flow-control keys and letters typed during the run change nothing and are not echoed, the final
// wait ends only with a new key (also after a paste that filled the input queue), the typed keys
// reach the shell afterwards, and the terminal comes back exactly as it was after the normal end,
// after every signal that ends the process, a resize, and a stop. However the program was started
// (standard output a write-only terminal, a pipe, a failing device, a terminal that cannot show
// the screen), what it had to say is readable on the normal screen afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Programs.h"
#include "numeric/testing/NamedCase.h"
#include "support/Files.h"
#include "support/Tmux.h"

using namespace std::chrono_literals;
using TestSupport::readFile;
using TestSupport::shellQuote;
using TestSupport::TmuxSession;

namespace {

// The pane a run gets: its terminal type, its size, and a line printed before the program starts
// (none when empty), which shows whether the screen found at start came back.
struct Pane {
    std::string terminal = "xterm-256color";
    int width = 80;
    int height = 25;
    std::string lineBefore;
};

// One run of a program in tmux, with the terminal's modes written down before and after it, the
// program's process id, and the bytes left in the terminal's input queue once it has ended.
class TerminalRun {
public:
    explicit TerminalRun(const std::string& program, const std::string& tag, const Pane& pane = {})
        : base_(::testing::TempDir() + "velkra-term-" + tag + "-" + std::to_string(::getpid())),
          session_(
              "ulimit -c 0; " +
                  (pane.lineBefore.empty() ? "" : "echo " + shellQuote(pane.lineBefore) + "; ") +
                  "stty -a > " + base_ + ".before; sh -c " +
                  shellQuote("echo $$ > " + base_ + ".pid; exec " + program) +
                  "; code=$?; stty -a > " + base_ +
                  ".after; stty -icanon min 0 time 3; dd bs=8192 count=1 of=" + base_ +
                  ".keys 2>/dev/null; exit $code",
              {.width = pane.width,
               .height = pane.height,
               .env = {{"TERM", pane.terminal}, {"LANG", "C.UTF-8"}}}) {}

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
    TerminalRun run(E2e::termTestPath + " 4", "keys");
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
    EXPECT_EQ(run.keysLeft(),
              "\x03\x1c\x1a\x13"
              "abcq");
}

// Every signal whose default action ends the process, during the run and at the final wait.
struct FatalCase : TestSupport::NamedCase {
    int signal;
    bool atFinalWait = false;
};

class TerminalFatalSignal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(TerminalFatalSignal, GivesTheTerminalBackBeforeTheProcessDiesOfIt) {
    const FatalCase c = GetParam();
    TerminalRun run(E2e::termTestPath + (c.atFinalWait ? " 0" : " 20"), c.name);
    TmuxSession& s = run.session();
    ASSERT_TRUE(s.waitForText(c.atFinalWait ? "Result:" : "Progress:", 120s)) << s.capture();
    EXPECT_EQ(s.format("#{alternate_on} #{cursor_flag}"), "1 0");
    run.signal(c.signal);
    EXPECT_EQ(s.waitForExit(10s), std::optional<int>(128 + c.signal)) << s.capture();
    run.expectGivenBack();
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalFatalSignal,
                         ::testing::Values(FatalCase{"TERM", SIGTERM}, FatalCase{"HUP", SIGHUP},
                                           FatalCase{"QUIT", SIGQUIT}, FatalCase{"USR1", SIGUSR1},
                                           FatalCase{"USR2", SIGUSR2}, FatalCase{"ALRM", SIGALRM},
                                           FatalCase{"VTALRM", SIGVTALRM},
                                           FatalCase{"PROF", SIGPROF}, FatalCase{"XCPU", SIGXCPU},
                                           FatalCase{"XFSZ", SIGXFSZ}, FatalCase{"TRAP", SIGTRAP},
                                           FatalCase{"SYS", SIGSYS}, FatalCase{"BUS", SIGBUS},
                                           FatalCase{"FPE", SIGFPE}, FatalCase{"ILL", SIGILL},
                                           FatalCase{"SEGV", SIGSEGV}, FatalCase{"ABRT", SIGABRT},
                                           FatalCase{"STKFLT", SIGSTKFLT}, FatalCase{"PWR", SIGPWR},
                                           FatalCase{"IO", SIGIO}, FatalCase{"RTMIN", SIGRTMIN},
                                           FatalCase{"RTMAX", SIGRTMAX},
                                           FatalCase{"USR1AtTheFinalWait", SIGUSR1, true},
                                           FatalCase{"ALRMAtTheFinalWait", SIGALRM, true},
                                           FatalCase{"TERMAtTheFinalWait", SIGTERM, true}),
                         TestSupport::caseName);

void expectWholeScreen(TmuxSession& s) {
    const std::vector<std::string> rows = s.rows();
    ASSERT_GE(rows.size(), 7U) << s.capture();
    EXPECT_EQ(rows[0], "Velkra");
    EXPECT_EQ(rows[1], "A floating-point benchmark by the Velkra developers");
    EXPECT_EQ(rows[2], E2e::rightsLine);
    EXPECT_EQ(rows[4].rfind("Progress:", 0), 0U) << rows[4];
}

TEST(TerminalResize, AResizeDuringTheRunOrTheFinalWaitIsRedrawnAtTheFullSize) {
    TerminalRun run(E2e::termTestPath + " 4", "resize");
    TmuxSession& s = run.session();
    ASSERT_TRUE(s.waitForText("Progress:", 30s)) << s.capture();

    s.resize(50, 12);
    EXPECT_TRUE(s.waitFor(
        [](const std::string& screen) { return screen.find("MIT licence.") == std::string::npos; },
        5s));
    s.resize(80, 25);
    // The right-hand part of the rights line was cut off by the narrow window: only a redraw
    // brings it back.
    EXPECT_TRUE(s.waitForText("MIT licence.", 5s)) << s.capture();
    ASSERT_TRUE(s.waitForText("Result:", 120s)) << s.capture();
    expectWholeScreen(s);

    // The same during the final wait, which looks after the screen while it waits.
    s.resize(40, 10);
    EXPECT_TRUE(s.waitFor(
        [](const std::string& screen) { return screen.find("MIT licence.") == std::string::npos; },
        5s));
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
    TerminalRun run(E2e::termTestPath + " 4", "stop");
    TmuxSession& s = run.session();
    ASSERT_TRUE(s.waitForText("Progress:", 30s)) << s.capture();

    run.signal(SIGSTOP);
    // While stopped the terminal is wiped (a reset); the banner rows are never drawn again by
    // the run, so they come back only through the redraw on continue.
    s.tmux("send-keys -t 0 -R");
    EXPECT_TRUE(s.waitFor(
        [](const std::string& screen) { return screen.find("Velkra") == std::string::npos; }, 5s));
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
    s.sendLiteral("sh -c 'echo $$ > " + pidFile + "; exec " + E2e::termTestPath + " 6'");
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
    EXPECT_TRUE(s.waitFor(
        [&](const std::string& screen) {
            return screen.find("MIT licence.") != std::string::npos &&
                   s.format("#{alternate_on} #{cursor_flag}") == "1 0";
        },
        5s))
        << s.capture();
    ASSERT_TRUE(s.waitForText("Result:", 120s)) << s.capture();
    expectWholeScreen(s);
    s.sendLiteral("k");
    EXPECT_TRUE(
        s.waitFor([&](const std::string&) { return s.format("#{alternate_on}") == "0"; }, 10s));
    ::unlink(pidFile.c_str());
}

TEST(TerminalRedirected, OutputToAFileShowsTheBlankProgramScreenAndWaitsForAKey) {
    const std::string out = ::testing::TempDir() + "velkra-term-out-" + std::to_string(::getpid());
    TerminalRun run(E2e::termTestPath + " 0 > " + out, "redirected");
    TmuxSession& s = run.session();
    EXPECT_TRUE(s.waitFor(
        [&](const std::string&) { return readFile(out).find("Result:") != std::string::npos; },
        120s));
    EXPECT_TRUE(
        s.waitFor([&](const std::string&) { return s.format("#{alternate_on}") == "1"; }, 5s));
    EXPECT_EQ(s.capture().find_first_not_of("\n "), std::string::npos) << s.capture();
    s.sendLiteral("z");
    EXPECT_EQ(s.waitForExit(10s), std::optional<int>(0)) << s.capture();
    run.expectGivenBack();
    EXPECT_NE(readFile(out).find("Progress:  100 %  \r\n"), std::string::npos);
    ::unlink(out.c_str());
}

// The screen a run leaves after its key, by terminal and pane size. With an alternate screen the
// screen found at start comes back; without one (the Linux console, an smcup that switches none)
// the program's screen is cleared, the cursor at the top-left corner. A pane too small for the
// 80 x 25 grid gets the result line on the normal screen. No cell keeps a colour of the program.
struct ScreenCase : TestSupport::NamedCase {
    Pane pane;
    std::vector<std::string> visibleAfterwards;
    std::vector<std::string> goneAfterwards;
    const char* cursorAfterwards;  // "x,y"
};

class TerminalScreenAfterwards : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(TerminalScreenAfterwards, IsTheNormalScreenWithoutTheProgramsColours) {
    const ScreenCase& c = GetParam();
    TerminalRun run(E2e::termTestPath + " 0", c.name, c.pane);
    TmuxSession& s = run.session();
    ASSERT_TRUE(s.waitForText("Progress:  100 %", 120s)) << s.capture();
    EXPECT_EQ(s.format("#{cursor_flag}"), "0");
    std::this_thread::sleep_for(300ms);  // the final wait has begun
    s.sendLiteral("k");
    EXPECT_EQ(s.waitForExit(10s), std::optional<int>(0)) << s.capture();
    run.expectGivenBack();
    const std::string screen = s.captureJoined();
    for (const std::string& text : c.visibleAfterwards) {
        EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
    }
    for (const std::string& text : c.goneAfterwards) {
        EXPECT_EQ(screen.find(text), std::string::npos) << text << "\n" << screen;
    }
    EXPECT_EQ(s.capture(true).find('\x1b'), std::string::npos) << s.capture(true);
    EXPECT_EQ(s.format("#{cursor_x},#{cursor_y}"), c.cursorAfterwards) << screen;
}

const std::string lineBefore = "before the run";

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalScreenAfterwards,
    ::testing::Values(
        ScreenCase{"Xterm", {.lineBefore = lineBefore}, {lineBefore}, {"Velkra", "Result:"}, "0,1"},
        ScreenCase{"LinuxConsole",
                   {.terminal = "linux", .lineBefore = lineBefore},
                   {},
                   {lineBefore, "Velkra", "Result:"},
                   "0,0"},
        // Its smcup saves the window title and switches no screen: as on the Linux console.
        ScreenCase{"XtermDirect2",
                   {.terminal = "xterm-direct2", .lineBefore = lineBefore},
                   {},
                   {lineBefore, "Velkra", "Result:"},
                   "0,0"},
        ScreenCase{"XtermPane20x5",
                   {.width = 20, .height = 5, .lineBefore = lineBefore},
                   {lineBefore, "Result:  "},
                   {"Velkra"},
                   "0,2"},
        ScreenCase{"LinuxConsole20x5",
                   {.terminal = "linux", .width = 20, .height = 5, .lineBefore = lineBefore},
                   {"Result:  "},
                   {lineBefore, "Velkra"},
                   "0,1"}),
    TestSupport::caseName);

// Started without a controlling terminal while standard output is one (a service manager's
// console, a remote runner): no key can come, so the run ends at once after its result, and the
// result line is written again on the normal screen once the program's screen is given back. Under
// script, the bytes as the terminal got them show the order: the screen left, then the result.
struct NoKeyboardCase : TestSupport::NamedCase {
    bool underScript;
};

class TerminalWithoutKeyboard : public ::testing::TestWithParam<NoKeyboardCase> {};

TEST_P(TerminalWithoutKeyboard, TheResultStaysOnTheNormalScreenAndTheRunSucceeds) {
    const NoKeyboardCase& c = GetParam();
    const std::string typescript =
        ::testing::TempDir() + "velkra-term-nokeys-" + std::to_string(::getpid()) + ".raw";
    const std::string detached = "setsid -w " + E2e::termTestPath + " 0";
    const std::string program =
        c.underScript ? "script -qec " + shellQuote(detached) + " " + typescript : detached;
    TerminalRun run(program, c.name, {.lineBefore = lineBefore});
    TmuxSession& s = run.session();
    EXPECT_EQ(s.waitForExit(120s), std::optional<int>(0)) << s.capture();
    run.expectGivenBack();
    const std::string screen = s.captureJoined();
    EXPECT_NE(screen.find(lineBefore), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Velkra"), std::string::npos) << screen;
    const std::size_t result = screen.find("Result:  ");
    ASSERT_NE(result, std::string::npos) << screen;
    EXPECT_GT(result, screen.find(lineBefore)) << screen;
    if (c.underScript) {
        const std::string raw = readFile(typescript);
        const std::size_t left = raw.rfind("\x1b[?1049l");
        ASSERT_NE(left, std::string::npos) << raw;
        EXPECT_NE(raw.find("Result:  ", left), std::string::npos) << raw.substr(left);
        ::unlink(typescript.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, TerminalWithoutKeyboard,
                         ::testing::Values(NoKeyboardCase{"Setsid", false},
                                           NoKeyboardCase{"SetsidUnderScript", true}),
                         TestSupport::caseName);

// A terminal that announces direct colour in COLORTERM, whatever its terminfo entry says: the
// palette's exact red, magenta and black, and afterwards no cell keeps a colour of the program.
TEST(TerminalColours, AnAnnouncedDirectColourTerminalShowsThePalettesExactColours) {
    TerminalRun run("env COLORTERM=truecolor " + E2e::termTestPath + " 0", "truecolor");
    TmuxSession& s = run.session();
    ASSERT_TRUE(s.waitForText("Result:", 120s)) << s.capture();
    const std::string coloured = s.capture(true);
    EXPECT_NE(coloured.find("\x1b[38;2;170;0;0m\x1b[48;2;0;0;0mVelkra"), std::string::npos)
        << coloured;
    EXPECT_NE(coloured.find("\x1b[38;2;170;0;170mProgress:"), std::string::npos) << coloured;
    EXPECT_EQ(coloured.find("38;5;"), std::string::npos) << coloured;
    s.sendLiteral("k");
    EXPECT_EQ(s.waitForExit(10s), std::optional<int>(0)) << s.capture();
    run.expectGivenBack();
    EXPECT_EQ(s.capture(true).find('\x1b'), std::string::npos) << s.capture(true);
}

TEST(TerminalKeys, AfterAPasteThatFilledTheInputQueueTheNextKeyStillEndsTheWait) {
    TerminalRun run(E2e::termTestPath + " 2", "paste");
    TmuxSession& s = run.session();
    ASSERT_TRUE(s.waitForText("Progress:", 30s)) << s.capture();
    // More than the terminal's input queue holds (4095 bytes); the rest waits in the terminal.
    s.sendLiteral(std::string(4999, 'x') + "y");
    ASSERT_TRUE(s.waitForText("Result:", 120s)) << s.capture();
    EXPECT_FALSE(s.waitForExit(1500ms).has_value()) << "the paste must not end the wait";

    s.sendLiteral("k");
    EXPECT_EQ(s.waitForExit(10s), std::optional<int>(0)) << s.capture();
    run.expectGivenBack();
    // The oldest pasted bytes made room; the newest ones and the key are left for the shell.
    const std::string left = run.keysLeft();
    EXPECT_TRUE(left.ends_with("xyk")) << left.size();
    EXPECT_GE(left.size(), 3900U);
    EXPECT_EQ(left.find_first_not_of('x'), left.size() - 2);
}

// However standard output was given, what the run shows or reports can be read on the normal
// screen once the program has ended, and the terminal comes back as it was.
struct AfterwardsCase : TestSupport::NamedCase {
    std::string program;
    // Shown while the program waits for its key ("" when it ends by itself).
    const char* waitingShows;
    // Whether the program's own screen stands while it waits.
    bool screenTaken;
    int status;
    std::vector<std::string> visibleAfterwards;
};

const std::string deviceError = "Device I/O error in module VELKRA   at address";

class TerminalAfterwards : public ::testing::TestWithParam<AfterwardsCase> {};

TEST_P(TerminalAfterwards, WhatTheRunHadToSayIsOnTheNormalScreen) {
    const AfterwardsCase& c = GetParam();
    TerminalRun run(c.program, c.name);
    TmuxSession& s = run.session();
    if (*c.waitingShows != '\0') {
        ASSERT_TRUE(s.waitForText(c.waitingShows, 120s)) << s.capture();
        EXPECT_EQ(s.format("#{alternate_on}"), c.screenTaken ? "1" : "0");
        EXPECT_FALSE(s.exited());
        // The prompt drops keys typed before its wait begins: the key goes again until the end.
        for (int attempt = 0; attempt < 10 && !s.exited(); ++attempt) {
            s.sendLiteral("a");
            s.waitForExit(1s);
        }
    }
    EXPECT_EQ(s.waitForExit(120s), std::optional<int>(c.status)) << s.capture();
    run.expectGivenBack();
    const std::string screen = s.captureJoined();
    for (const std::string& text : c.visibleAfterwards) {
        EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, TerminalAfterwards,
    ::testing::Values(
        // Opened for writing only: the screen is still shown there.
        AfterwardsCase{
            "WriteOnlyDevTty", E2e::termTestPath + " 0 > /dev/tty", "Result:", true, 0, {}},
        AfterwardsCase{
            "WriteOnlyPaneTty", E2e::termTestPath + " 0 > \"$(tty)\"", "Result:", true, 0, {}},
        // A display that cannot be set up is an error, and the line after it says why.
        AfterwardsCase{
            "FailedSetUp",
            E2e::errorTestPath + " display",
            E2e::promptText.c_str(),
            false,
            255,
            {"Illegal function call in module VELKRA   at address",
             "velkra: the description of terminal type \"xterm-256color\" could not be "
             "loaded (Cannot allocate memory); free memory or raise the limit (ulimit -v)"}},
        AfterwardsCase{"DumbTerminal",
                       "env TERM=dumb " + E2e::velkraPath,
                       E2e::promptText.c_str(),
                       false,
                       255,
                       {"Illegal function call in module VELKRA   at address",
                        "velkra: terminal type \"dumb\" has no cursor addressing or colours; run "
                        "it in a colour terminal (TERM such as xterm-256color)"}},
        // A TERM that would set the window title is named escaped, and sets nothing.
        AfterwardsCase{
            "UnknownHostileTerminal",
            "env TERM=\"$(printf 'x\\033]0;pwn\\007')\" " + E2e::velkraPath,
            E2e::promptText.c_str(),
            false,
            255,
            {"velkra: terminal type \"x\\x1B]0;pwn\\x07\" is not known here (no terminfo "
             "entry); run it in a colour terminal (TERM such as xterm-256color)"}},
        // A pipe's reader prints on this terminal: nothing of it is drawn over or erased.
        AfterwardsCase{"TeeOfThePipeline",
                       "bash -o pipefail -c " + shellQuote(E2e::velkraPath + " | tee /dev/null"),
                       "Result:",
                       false,
                       0,
                       {"Progress:  99.8 %", "Progress:  100 %", "Result:"}},
        // Error 57 goes to standard error while the screen may be shown; it is read afterwards.
        AfterwardsCase{"HeadOfThePipeline",
                       "bash -o pipefail -c " + shellQuote(E2e::velkraPath + " | head -1"),
                       "",
                       false,
                       255,
                       {"Velkra", deviceError}},
        AfterwardsCase{
            "FullDevice", E2e::velkraPath + " > /dev/full", "", false, 255, {deviceError}},
        // No prompt holds a report drawn on the program's screen: it is written again afterwards.
        AfterwardsCase{"ReportWithoutPrompt",
                       E2e::errorTestPath + " pass 2 6 < /dev/null",
                       "",
                       false,
                       255,
                       {"Overflow in module VELKRA   at address"}},
        // Nor does a prompt that no key can answer (no controlling terminal).
        AfterwardsCase{"ReportWithoutKeyboard",
                       "setsid -w " + E2e::errorTestPath + " pass 2 6",
                       "",
                       false,
                       255,
                       {"Overflow in module VELKRA   at address"}}),
    TestSupport::caseName);

}  // namespace
