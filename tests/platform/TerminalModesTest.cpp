// The run mode of the terminal: what it turns off and what it keeps.
#include <gtest/gtest.h>

#include "platform/TerminalModes.h"

namespace {

TEST(TerminalRunMode, SignalKeysEchoLineEditingAndFlowControlOffAllElseKept) {
    termios found{};
    found.c_iflag = ICRNL | IXON | IXANY | IUTF8;
    found.c_oflag = OPOST | ONLCR;
    found.c_cflag = CS8 | CREAD;
    found.c_lflag = ECHO | ECHOE | ECHOK | ICANON | ISIG | IEXTEN | ECHOCTL;
    found.c_cc[VMIN] = 0;
    found.c_cc[VTIME] = 5;
    found.c_cc[VINTR] = 3;

    const termios run = Platform::TerminalModes::runMode(found);
    EXPECT_EQ(run.c_lflag & (ECHO | ICANON | ISIG), 0U);
    EXPECT_EQ(run.c_iflag & IXON, 0U);
    EXPECT_EQ(run.c_cc[VMIN], 1);
    EXPECT_EQ(run.c_cc[VTIME], 0);
    // Output processing stays, so text written outside the screen keeps its line ends.
    EXPECT_EQ(run.c_oflag, found.c_oflag);
    EXPECT_EQ(run.c_cflag, found.c_cflag);
    EXPECT_EQ(run.c_iflag, found.c_iflag & ~static_cast<tcflag_t>(IXON));
    EXPECT_EQ(run.c_lflag, found.c_lflag & ~static_cast<tcflag_t>(ECHO | ICANON | ISIG));
    EXPECT_EQ(run.c_cc[VINTR], 3);
}

}  // namespace
