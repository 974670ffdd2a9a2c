// The error end of the real program in a terminal: the report and the prompt where the program
// stands (plain text before the screen is used, the program's screen after), redirected and failing
// standard output, the set-up class without prompt, and a terminal that cannot show the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/Programs.h"
#include "support/Files.h"
#include "support/Tmux.h"

using namespace std::chrono_literals;
using TestSupport::readFile;
using TestSupport::scratchFile;
using TestSupport::shellQuote;
using TestSupport::TmuxSession;

namespace {

// Begins with a space of its own, so appended to a message ending in two spaces it asks for three
// before "at". The pattern takes upper-case hex digits only.
const std::string location = R"( at address [0-9A-F]{4}:[0-9A-F]{4})";

// The prompt drops keys typed before its wait begins, so a key is sent again until the program
// ends (bounded).
std::optional<int> answerPrompt(TmuxSession& s) {
    // Ten tries of up to one second each bound the wait at about ten seconds.
    for (int attempt = 0; attempt < 10; ++attempt) {
        s.sendKeys("a");
        // Tests whether a status arrived, not its value, so an exit status of 0 would end the loop
        // as well.
        if (auto status = s.waitForExit(1s)) {
            return status;
        }
    }
    // An empty optional never equals 255, so a program that ignores every key fails the caller's
    // check.
    return std::nullopt;
}

// Index of the first row matching the pattern, or -1.
int rowMatching(const std::vector<std::string>& rows, const std::string& pattern) {
    const std::regex re(pattern);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The whole row has to match, so extra text before or after the pattern rules a row out.
        if (std::regex_match(rows[i], re)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST(ErrorEnd, BeforeScreenUseReportEmptyLinePromptThenKey) {
    TmuxSession s(E2e::errorTestPath + " before 7");
    ASSERT_TRUE(s.waitForText(E2e::promptText, 10s)) << s.capture();
    const auto rows = s.rows();
    const int report = rowMatching(rows, "Out of memory in module VELKRA  " + location);
    // Has to stop the test on -1: converted to std::size_t, -1 + 1 wraps to 0, and the checks
    // below would read rows 0 and 1 as if they followed a report.
    ASSERT_GE(report, 0) << E2e::joined(rows);
    EXPECT_EQ(rows[static_cast<std::size_t>(report) + 1], "") << E2e::joined(rows);
    EXPECT_EQ(rows[static_cast<std::size_t>(report) + 2], E2e::promptText) << E2e::joined(rows);
    // The program's screen was never shown.
    EXPECT_EQ(s.format("#{alternate_on}"), "0");
    // Has to come before answerPrompt, whose keys end the program.
    EXPECT_FALSE(s.exited()) << "the prompt must wait for a key";
    EXPECT_EQ(answerPrompt(s), 255) << s.capture();
    EXPECT_NE(s.capture().find("Out of memory"), std::string::npos) << "the report stays visible";
}

TEST(ErrorEnd, AfterModeSetReportOnTheProgramScreenThenNormalScreenBack) {
    TmuxSession s(E2e::errorTestPath + " pass 1 6");
    ASSERT_TRUE(s.waitForText(E2e::promptText, 10s)) << s.capture();
    const auto rows = s.rows();
    EXPECT_EQ(rows[0], "Velkra") << E2e::joined(rows);
    EXPECT_GE(rowMatching(rows, "Overflow in module VELKRA  " + location), 0) << E2e::joined(rows);
    EXPECT_EQ(s.format("#{alternate_on}"), "1");
    EXPECT_EQ(answerPrompt(s), 255) << s.capture();
    // Polled for up to five seconds, since the terminal may still be drawing the change of screen
    // when the exit is seen. Unlike the report made before screen use, this one goes away with the
    // program's screen.
    EXPECT_TRUE(s.waitFor(
        [](const std::string& screen) { return screen.find("Overflow") == std::string::npos; }, 5s))
        << s.capture();
    EXPECT_EQ(s.format("#{alternate_on} #{cursor_flag}"), "0 1");
}

TEST(ErrorEnd, RedirectedOutputTakesTheReportWithoutPrompt) {
    const std::string out = scratchFile("errors-redirected");
    TmuxSession s(E2e::errorTestPath + " pass 2 11 > " + shellQuote(out));
    // No key is sent here, so a program that stopped to prompt would run out the wait and fail.
    EXPECT_EQ(s.waitForExit(20s), 255) << s.capture();
    const std::string bytes = readFile(out);
    // Searched rather than matched whole, because the banner and progress lines come first; the
    // closing $ keeps anything from following the report.
    EXPECT_TRUE(std::regex_search(
        bytes, std::regex("\r\n\r\nDivision by zero in module VELKRA  " + location + "\r\n$")))
        << bytes;
    EXPECT_EQ(bytes.find("Velkra\r\n"), 0u) << bytes;
    EXPECT_EQ(bytes.find(E2e::promptText), std::string::npos);
    ::unlink(out.c_str());
}

TEST(ErrorEnd, SetupClassShowsNoLocationAndNoPrompt) {
    // The same error raised at two moments, before the screen is used and after a pass. The text
    // stays unquoted in the command so that the shell splits it into separate arguments.
    for (const char* moment : {"before 0x9804", "pass 1 0x9804"}) {
        SCOPED_TRACE(moment);
        const std::string out = scratchFile("errors-setup-class-out");
        // The console case: the report on the screen. The redirected case: its exact bytes.
        {
            TmuxSession s(E2e::errorTestPath + " " + moment);
            EXPECT_EQ(s.waitForExit(10s), 255) << s.capture();
            // Still readable once the terminal is given back.
            const auto rows = s.rows();
            // A whole-row match, so a module name or address on the same row would fail it.
            EXPECT_GE(rowMatching(rows, "Far heap corrupt"), 0) << E2e::joined(rows);
            EXPECT_EQ(s.format("#{alternate_on}"), "0");
            EXPECT_EQ(s.capture().find(E2e::promptText), std::string::npos) << s.capture();
            EXPECT_EQ(s.capture().find("at address"), std::string::npos) << s.capture();
        }
        {
            TmuxSession s(E2e::errorTestPath + " " + moment + " > " + shellQuote(out));
            EXPECT_EQ(s.waitForExit(10s), 255) << s.capture();
            const std::string bytes = readFile(out);
            // Only the end is compared, since the "pass" moment may write other output ahead of
            // the report.
            EXPECT_TRUE(bytes.ends_with("\r\nFar heap corrupt\r\n")) << bytes;
        }
        ::unlink(out.c_str());
    }
}

TEST(ErrorEnd, StartupFailuresShowTheirTextAndFail) {
    struct Case {
        const char* what;
        const char* text;
    };
    for (const Case& c : {Case{"arena", "DOS memory-arena error"}, Case{"heap", "Far heap corrupt"},
                          Case{"stack", "Out of stack space"}}) {
        SCOPED_TRACE(c.what);
        const std::string out = scratchFile("errors-startup");
        TmuxSession s(E2e::errorTestPath + " startup " + c.what + " > " + shellQuote(out));
        EXPECT_EQ(s.waitForExit(10s), 255) << s.capture();
        // Compared whole: no banner, module, address or line end may surround the text, unlike the
        // later failures, whose reports stand between CR LF pairs.
        EXPECT_EQ(readFile(out), c.text);
        ::unlink(out.c_str());
    }
}

TEST(ErrorEnd, UnwritableOutputReportsDeviceErrorOnStandardError) {
    const std::string err = scratchFile("errors-unwritable-err");
    const std::string status = scratchFile("errors-unwritable-status");
    const std::string head = scratchFile("errors-unwritable-head");
    // Matched against all of standard error, so a second report or a stray shell message there
    // fails the test.
    const std::string deviceError = "\r\nDevice I/O error in module VELKRA  " + location + "\r\n";
    struct Case {
        const char* name;
        std::string command;
    };
    // Each command saves $? to a file straight after the program, because the session's own status
    // would be that of echo or head. In the pipe case the braces keep the echo on the program's
    // side of the pipe. Both cases share the error file, which 2> empties each time.
    const Case cases[] = {
        {"full disk", E2e::velkraPath + " > /dev/full 2> " + shellQuote(err) + "; echo $? > " +
                          shellQuote(status)},
        // The reader leaves after the first line; the writer must not die of it.
        {"closed pipe", "{ " + E2e::velkraPath + " 2> " + shellQuote(err) + "; echo $? > " +
                            shellQuote(status) + "; } | head -1 > " + shellQuote(head)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(status.c_str());
        TmuxSession s(c.command);
        // Only asks that the session ended; the program's status is read from the file below.
        ASSERT_TRUE(s.waitForExit(60s).has_value()) << s.capture();
        // A writer killed by SIGPIPE would leave 141 here (128 + 13), so 255 shows that it handled
        // the failed write and ended by itself. The newline is echo's.
        EXPECT_EQ(readFile(status), "255\n");
        EXPECT_TRUE(std::regex_match(readFile(err), std::regex(deviceError))) << readFile(err);
        EXPECT_EQ(s.capture().find(E2e::promptText), std::string::npos) << s.capture();
    }
    // Written by the pipe case alone. head ends its line at the LF and so passes the CR through.
    EXPECT_EQ(readFile(head), "Velkra\r\n");
    for (const auto& path : {err, status, head}) {
        ::unlink(path.c_str());
    }
}

TEST(ErrorEnd, TerminalWithoutScreenModeReportsIllegalFunctionCall) {
    // Only TERM is changed; this is the ordinary program, so the error comes from its own attempt
    // to set the screen, and the prompt still waits for a key.
    TmuxSession s(E2e::velkraPath, {.env = {{"TERM", "dumb"}}});
    ASSERT_TRUE(s.waitForText(E2e::promptText, 10s)) << s.capture();
    const auto rows = s.rows();
    EXPECT_GE(rowMatching(rows, "Illegal function call in module VELKRA  " + location), 0)
        << E2e::joined(rows);
    EXPECT_EQ(answerPrompt(s), 255) << s.capture();
}

}  // namespace
