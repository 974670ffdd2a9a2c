// The restore stack that gives everything back: newest first and once, the signal path, a stop and
// a continue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RestoreStack.h"

namespace {

// Logs the restore stack's callbacks as text in one shared journal, so a test can compare the
// exact order of calls. The fixture pushes step A and then step B, and each test drives the stack
// through a different end. The stack outlives a single test, so the fixture empties it before and
// after.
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
        // Cleared only after the run above, since leftover steps may write to the journal.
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

// Undo runs B then A, but the redo runs A then B, in the order of the pushes; the final run still
// finds both steps.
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
    // The skipped step is spent all the same, so the run below adds no "undo A".
    Platform::RestoreStack::runAllFromSignal();  // a step without a signal-safe undo is skipped
    Platform::RestoreStack::runAll();
    EXPECT_TRUE(journal.empty());
}

}  // namespace
