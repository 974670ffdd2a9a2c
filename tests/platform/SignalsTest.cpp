// The process's signal actions that the start-up changes come back with the restore stack.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/RestoreStack.h"
#include "platform/Signals.h"

namespace {

void (*actionOf(int signal))(int) {
    struct sigaction found {};
    sigaction(signal, nullptr, &found);
    return found.sa_handler;
}

TEST(Signals, TheBrokenPipeIsIgnoredUntilTheRestoreStackRuns) {
    Platform::RestoreStack::runAll();  // nothing left over from another test
    const auto previous = std::signal(SIGPIPE, SIG_DFL);
    Platform::Signals::ignoreBrokenPipe();
    EXPECT_EQ(actionOf(SIGPIPE), SIG_IGN);
    EXPECT_TRUE(Platform::Signals::brokenPipeIgnored());
    Platform::RestoreStack::runAll();
    EXPECT_EQ(actionOf(SIGPIPE), SIG_DFL);
    EXPECT_FALSE(Platform::Signals::brokenPipeIgnored());
    std::signal(SIGPIPE, previous);
}

}  // namespace
