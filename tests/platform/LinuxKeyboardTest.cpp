// The key watch on a pseudo-terminal: typed bytes are counted without being taken, a wait ends
// only when the queue grows past its baseline, timeouts hold, a wait without limit sleeps until a
// key, a window change or a continue, typed-ahead bytes do not hide the next key for long, discard
// and single-key reads.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>

#include "platform/LinuxKeyboard.h"
#include "platform/RestoreStack.h"
#include "platform/Signals.h"
#include "platform/TerminalModes.h"
#include "support/TerminalPty.h"

namespace {

using TestSupport::Pty;
using Clock = std::chrono::steady_clock;

// The slave in the program's run mode, where every typed byte is at once in the queue.
class KeyWatch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        const termios run = Platform::TerminalModes::runMode(pty.modes());
        tcsetattr(pty.slave, TCSANOW, &run);
    }

    // Waits (bounded) until the pty has moved the typed bytes to the program's side.
    void settle(Platform::LinuxKeyboard& keyboard, std::size_t count) {
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        while (keyboard.pendingBytes() < count && Clock::now() < deadline) {
            keyboard.waitForMoreThan(keyboard.pendingBytes(), 10);
        }
    }

    Pty pty;
};

TEST_F(KeyWatch, TypedBytesAreCountedAndLeftInTheQueue) {
    Platform::LinuxKeyboard keyboard(pty.slave);
    EXPECT_TRUE(keyboard.present());
    EXPECT_EQ(keyboard.pendingBytes(), 0U);
    pty.type("ab\x03");
    settle(keyboard, 3);
    EXPECT_EQ(keyboard.pendingBytes(), 3U);
    EXPECT_EQ(keyboard.pendingBytes(), 3U);  // looking takes nothing
}

TEST_F(KeyWatch, AWaitEndsOnlyWhenTheQueueGrowsPastItsBaseline) {
    Platform::LinuxKeyboard keyboard(pty.slave);
    pty.type("xy");
    settle(keyboard, 2);

    // Bytes already queued do not end the wait, and the timeout holds.
    const auto start = Clock::now();
    EXPECT_FALSE(keyboard.waitForMoreThan(2, 150));
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(140));
    EXPECT_LT(waited, std::chrono::seconds(2));

    pty.type("z");
    EXPECT_TRUE(keyboard.waitForMoreThan(2, 2000));
    EXPECT_EQ(keyboard.pendingBytes(), 3U);
}

TEST_F(KeyWatch, AWaitOnAnEmptyQueueEndsWithTheFirstByte) {
    Platform::LinuxKeyboard keyboard(pty.slave);
    EXPECT_FALSE(keyboard.waitForMoreThan(0, 30));
    pty.type("q");
    EXPECT_TRUE(keyboard.waitForMoreThan(0, 2000));
}

// A signal that must wake a wait without limit, sent to the waiting thread before the wait
// begins or while it sleeps.
struct WakeCase {
    int signal;
    bool beforeTheWait;
    const char* name;
};

TEST_F(KeyWatch, AWaitWithoutLimitSleepsUntilAWindowChangeOrAContinue) {
    Platform::RestoreStack::runAll();
    Platform::Signals::installResizeWatch();
    Platform::Signals::installJobControl();
    const WakeCase cases[] = {
        {SIGWINCH, false, "window change"},
        {SIGCONT, false, "continue"},
        {SIGWINCH, true, "window change before the wait"},
    };
    for (const WakeCase& c : cases) {
        Platform::LinuxKeyboard keyboard(pty.slave);
        const pthread_t waiter = ::pthread_self();
        std::atomic<bool> returned{false};
        if (c.beforeTheWait) {
            ::pthread_kill(waiter, c.signal);
        }
        // Sends the signal once the wait sleeps; a wait it did not end gets a key after 3 s, so a
        // fault fails the test instead of hanging it.
        std::thread helper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            if (!c.beforeTheWait) {
                ::pthread_kill(waiter, c.signal);
            }
            const auto deadline = Clock::now() + std::chrono::seconds(3);
            while (!returned && Clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (!returned) {
                pty.type("k");
            }
        });
        const auto start = Clock::now();
        const bool key = keyboard.waitForMoreThan(0, -1);
        const auto waited = Clock::now() - start;
        returned = true;
        helper.join();
        EXPECT_FALSE(key) << c.name;
        if (c.beforeTheWait) {
            EXPECT_LT(waited, std::chrono::milliseconds(100)) << c.name;
        } else {
            EXPECT_GE(waited, std::chrono::milliseconds(140)) << c.name;
            EXPECT_LT(waited, std::chrono::seconds(2)) << c.name;
        }
        EXPECT_TRUE(Platform::Signals::takeResize() || Platform::Signals::takeRedraw()) << c.name;
        keyboard.discardPending();
    }
    Platform::RestoreStack::runAll();
}

TEST_F(KeyWatch, TypedAheadBytesHideTheNextKeyForAFifthOfASecondAtMost) {
    Platform::LinuxKeyboard keyboard(pty.slave);
    pty.type("xy");
    settle(keyboard, 2);
    std::atomic<bool> key{false};
    std::atomic<Clock::rep> returnedAt{0};
    std::thread waiter([&] {
        key = keyboard.waitForMoreThan(2, 5000);
        returnedAt = Clock::now().time_since_epoch().count();
    });
    // Long enough for the pauses between looks to have grown to their longest.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const auto typedAt = Clock::now();
    pty.type("z");
    waiter.join();
    EXPECT_TRUE(key);
    const auto seenAfter = Clock::time_point(Clock::duration(returnedAt.load())) - typedAt;
    EXPECT_LT(seenAfter, std::chrono::milliseconds(400))
        << std::chrono::duration_cast<std::chrono::milliseconds>(seenAfter).count() << " ms";
}

TEST_F(KeyWatch, DiscardEmptiesTheQueueAndReadKeyTakesOneByte) {
    Platform::LinuxKeyboard keyboard(pty.slave);
    pty.type("abc");
    settle(keyboard, 3);
    keyboard.readKey();
    EXPECT_EQ(keyboard.pendingBytes(), 2U);
    keyboard.discardPending();
    EXPECT_EQ(keyboard.pendingBytes(), 0U);
}

TEST_F(KeyWatch, AFullQueueMakesRoomForTheNextKeyAndKeepsTheNewestBytes) {
    Platform::LinuxKeyboard keyboard(pty.slave);
    // The queue holds 4095 bytes; the rest of the paste waits in the terminal's own buffer.
    pty.type(std::string(4999, 'x') + "y");
    settle(keyboard, 4095);
    ASSERT_EQ(keyboard.pendingBytes(), 4095U);

    const std::size_t baseline = keyboard.makeRoomForKey();
    EXPECT_LT(baseline, 4095U);
    EXPECT_GE(baseline, 3900U);
    EXPECT_EQ(keyboard.pendingBytes(), baseline) << "the whole paste is in";
    pty.type("k");
    EXPECT_TRUE(keyboard.waitForMoreThan(baseline, 2000));

    std::string left(8192, '\0');
    const ssize_t n = ::read(pty.slave, left.data(), left.size());
    ASSERT_GT(n, 0);
    left.resize(static_cast<std::size_t>(n));
    EXPECT_TRUE(left.ends_with("xyk"));
    EXPECT_EQ(left.size(), baseline + 1);
}

TEST_F(KeyWatch, AQueueWithRoomLosesNothing) {
    Platform::LinuxKeyboard keyboard(pty.slave);
    EXPECT_EQ(keyboard.makeRoomForKey(), 0U);
    pty.type(std::string(4000, 'x'));
    settle(keyboard, 4000);
    EXPECT_EQ(keyboard.makeRoomForKey(), 4000U);
    EXPECT_EQ(keyboard.pendingBytes(), 4000U);
}

TEST(KeyWatchModes, ReadKeyTakesOneKeyWithoutEchoEvenInLineMode) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    const termios before = pty.modes();
    ASSERT_NE(before.c_lflag & ICANON, 0U);
    Platform::LinuxKeyboard keyboard(pty.slave);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        keyboard.readKey();  // a line-mode terminal would hold the byte back until Enter
        done = true;
    });
    // Type once the read has switched the terminal over (echo happens as a byte arrives).
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while ((pty.modes().c_lflag & ICANON) != 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pty.type("k");
    const auto readDeadline = Clock::now() + std::chrono::seconds(2);
    while (!done && Clock::now() < readDeadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!done) {
        pty.type("\n");  // let the reader finish before failing
    }
    reader.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(pty.drain(), "");  // no echo
    EXPECT_TRUE(TestSupport::sameModes(before, pty.modes()));
}

TEST(KeyWatchModes, NoTerminalMeansNoKeyboard) {
    Platform::LinuxKeyboard keyboard(-1);
    EXPECT_FALSE(keyboard.present());
    EXPECT_EQ(keyboard.pendingBytes(), 0U);
    EXPECT_FALSE(keyboard.waitForMoreThan(0, 1000));
    keyboard.readKey();
    keyboard.discardPending();
}

TEST(KeyWatchModes, AHungUpTerminalEndsTheWatch) {
    // With an empty queue, and with typed-ahead bytes (the wait then only looks at the count).
    for (const std::string typed : {"", "ab"}) {
        auto pty = std::make_unique<Pty>();
        ASSERT_TRUE(pty->ok());
        const termios run = Platform::TerminalModes::runMode(pty->modes());
        tcsetattr(pty->slave, TCSANOW, &run);
        const int slave = ::dup(pty->slave);
        Platform::LinuxKeyboard keyboard(slave);
        pty->type(typed);
        const auto settled = Clock::now() + std::chrono::seconds(2);
        while (keyboard.pendingBytes() < typed.size() && Clock::now() < settled) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::size_t baseline = keyboard.pendingBytes();
        ::close(pty->master);
        pty->master = -1;
        const auto start = Clock::now();
        // The hang-up empties the queue: a wait may first return for that, as for any shrink,
        // and the caller waits again from the lower count, as the key wait does.
        for (int round = 0; round < 3 && keyboard.present(); ++round) {
            EXPECT_FALSE(keyboard.waitForMoreThan(baseline, -1)) << typed;
            baseline = std::min(baseline, keyboard.pendingBytes());
        }
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << typed;
        EXPECT_FALSE(keyboard.present()) << typed;
        ::close(slave);
    }
}

}  // namespace
