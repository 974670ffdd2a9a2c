// The run mode of the terminal and the restore stack that gives everything back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RestoreStack.h"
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

std::vector<std::string> journal;

void undoA() { journal.push_back("undo A"); }
void undoB() { journal.push_back("undo B"); }
void signalA() { journal.push_back("signal A"); }
void signalB() { journal.push_back("signal B"); }
void redoA() { journal.push_back("redo A"); }
void redoB() { journal.push_back("redo B"); }

class RestoreStack : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::RestoreStack::runAll();  // nothing left over from another test
        journal.clear();
        Platform::RestoreStack::push({&undoA, &signalA, &redoA});
        Platform::RestoreStack::push({&undoB, &signalB, &redoB});
    }
    void TearDown() override { Platform::RestoreStack::runAll(); }
};

TEST_F(RestoreStack, UndoRunsNewestFirstAndOnlyOnce) {
    Platform::RestoreStack::runAll();
    Platform::RestoreStack::runAll();
    EXPECT_EQ(journal, (std::vector<std::string>{"undo B", "undo A"}));
}

TEST_F(RestoreStack, TheSignalPathRunsTheSafeStepsAndTheNormalEndThenSkipsThem) {
    Platform::RestoreStack::runAllFromSignal();
    Platform::RestoreStack::runAll();
    EXPECT_EQ(journal, (std::vector<std::string>{"signal B", "signal A"}));
}

TEST_F(RestoreStack, AStopGivesBackAndAContinueTakesAgainWithoutSpendingTheSteps) {
    Platform::RestoreStack::releaseFromSignal();
    Platform::RestoreStack::retakeFromSignal();
    Platform::RestoreStack::runAll();
    EXPECT_EQ(journal, (std::vector<std::string>{"signal B", "signal A", "redo A", "redo B",
                                                 "undo B", "undo A"}));
}

TEST_F(RestoreStack, StepsPushedAfterAnEndStartAFreshStack) {
    Platform::RestoreStack::runAll();
    journal.clear();
    Platform::RestoreStack::push({&undoA, nullptr, nullptr});
    Platform::RestoreStack::runAllFromSignal();  // a step without a signal-safe undo is skipped
    Platform::RestoreStack::runAll();
    EXPECT_TRUE(journal.empty());
}

}  // namespace
