// An error end when no key can come: started without a controlling terminal (setsid) while
// standard input and output are still a terminal, the program shows no prompt that nothing could
// answer, says on standard error that there is no terminal to read a key from, and ends at once
// with the error's status. Before the screen is used (TERM=dumb: the program's screen cannot be
// shown) and on the program's screen alike.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "e2e/Programs.h"
#include "numeric/testing/NamedCase.h"
#include "support/Files.h"
#include "support/Tmux.h"

using namespace std::chrono_literals;
using TestSupport::readFile;
using TestSupport::scratchFile;
using TestSupport::shellQuote;
using TestSupport::TmuxSession;

namespace {

const std::string noKeyNote =
    "velkra: no terminal to read a key from; the program ends without waiting for one\n";

struct NoKeyCase : TestSupport::NamedCase {
    std::string program;
    std::string terminal;
    std::string report;  // the start of the error report
};

class ErrorWithoutAKey : public ::testing::TestWithParam<NoKeyCase> {};

TEST_P(ErrorWithoutAKey, ShowsNoPromptSaysSoOnStandardErrorAndEndsAtOnce) {
    const NoKeyCase& c = GetParam();
    const std::string errors = scratchFile(std::string("nokey-") + c.name);
    TmuxSession s("setsid -w " + c.program + " 2> " + shellQuote(errors),
                  {.env = {{"TERM", c.terminal}, {"LANG", "C.UTF-8"}}});
    // No key is ever sent: the program must end by itself.
    EXPECT_EQ(s.waitForExit(60s), std::optional<int>(255)) << s.capture();
    const std::string screen = s.captureJoined();
    const std::string stderrText = readFile(errors);
    EXPECT_EQ(screen.find(E2e::promptText), std::string::npos) << screen;
    EXPECT_EQ(stderrText.find(E2e::promptText), std::string::npos) << stderrText;
    EXPECT_NE((screen + stderrText).find(c.report), std::string::npos) << screen << stderrText;
    EXPECT_NE(stderrText.find(noKeyNote), std::string::npos) << stderrText;
    EXPECT_EQ(s.format("#{alternate_on} #{cursor_flag}"), "0 1");
    ::unlink(errors.c_str());
}

INSTANTIATE_TEST_SUITE_P(Ends, ErrorWithoutAKey,
                         ::testing::Values(NoKeyCase{"DumbTerminal", E2e::velkraCommand, "dumb",
                                                     "Illegal function call in module"},
                                           NoKeyCase{"ProgramScreen",
                                                     E2e::errorTestPath + " pass 2 6",
                                                     "xterm-256color", "Overflow in module"}),
                         TestSupport::caseName);

}  // namespace
