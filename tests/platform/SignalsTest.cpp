// The process's signal actions that the start-up changes come back with the restore stack, and the
// ending signals of a series are held back while its record is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/RestoreStack.h"
#include "platform/Signals.h"
#include "platform/WriteLoop.h"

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

namespace {

// A process of its own for each case (a death test's child): the handlers and the hold are the
// process's. The default style forks without starting the binary again, which an emulator that
// runs the tests cannot do.
class EndingSignals : public ::testing::Test {};

// The record of a series is written while signals keep coming: `timeout` signals the child and
// then its process group, a closed terminal sends SIGHUP twice.
TEST_F(EndingSignals, RepeatsOfAnyEndingSignalAreHeldBackWhileTheRecordIsWritten) {
    EXPECT_EXIT(
        {
            Platform::Signals::installFatalHandlers();
            Platform::Signals::interruptEndsTheProcess();
            Platform::Signals::holdEndingSignals(true);
            std::raise(SIGINT);
            std::raise(SIGINT);
            Platform::Signals::beginEnding();
            std::raise(SIGTERM);
            std::raise(SIGHUP);
            std::_Exit(Platform::Signals::endingSignal() == SIGINT ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
}

// The first one is the one answered: the process still dies by it.
TEST_F(EndingSignals, TheNotedSignalEndsTheProcessWhenAnswered) {
    EXPECT_EXIT(
        {
            Platform::Signals::installFatalHandlers();
            Platform::Signals::holdEndingSignals(true);
            std::raise(SIGHUP);
            std::raise(SIGTERM);
            Platform::Signals::endBy(Platform::Signals::endingSignal());
        },
        ::testing::KilledBySignal(SIGHUP), "");
}

// Once the ending has lasted the limit (here none), a further signal ends the process at once and
// the restore stack's signal steps run: a results file's temporary is taken away by them.
TEST_F(EndingSignals, AFurtherSignalAfterTheLimitEndsTheProcessAtOnce) {
    EXPECT_EXIT(
        {
            Platform::Signals::installFatalHandlers();
            Platform::RestoreStack::push(
                {nullptr,
                 [] { static_cast<void>(Platform::writeLoop(STDERR_FILENO, "undone", 6)); },
                 nullptr});
            Platform::Signals::holdEndingSignals(true, 0);
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            std::_Exit(1);
        },
        ::testing::KilledBySignal(SIGTERM), "^undone$");
}

// A signal of a fault or of another kind is never held: it would loop or hide a request to end.
TEST_F(EndingSignals, OnlyInterruptTerminateAndHangUpAreHeld) {
    EXPECT_EXIT(
        {
            Platform::Signals::installFatalHandlers();
            Platform::Signals::holdEndingSignals(true);
            std::raise(SIGUSR1);
            std::_Exit(1);
        },
        ::testing::KilledBySignal(SIGUSR1), "");
}

// Not held, or no longer: the first signal ends the process.
TEST_F(EndingSignals, ASignalWhileNotHeldEndsTheProcess) {
    EXPECT_EXIT(
        {
            Platform::Signals::installFatalHandlers();
            Platform::Signals::holdEndingSignals(true);
            Platform::Signals::holdEndingSignals(false);
            std::raise(SIGTERM);
            std::_Exit(1);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

// A signal that comes while the ending signals are deferred waits, and is answered, by the
// handler, as soon as the deferral ends; installing the handlers twice keeps them.
TEST_F(EndingSignals, ADeferredSignalIsAnsweredWhenTheDeferralEnds) {
    EXPECT_EXIT(
        {
            Platform::Signals::installFatalHandlers();
            Platform::Signals::installFatalHandlers();
            Platform::RestoreStack::push(
                {nullptr,
                 [] { static_cast<void>(Platform::writeLoop(STDERR_FILENO, "undone", 6)); },
                 nullptr});
            {
                const Platform::Signals::EndingDeferred deferred;
                std::raise(SIGTERM);
                static_cast<void>(Platform::writeLoop(STDERR_FILENO, "made ", 5));
            }
            std::_Exit(1);
        },
        ::testing::KilledBySignal(SIGTERM), "^made undone$");
}

}  // namespace
