// The key watch on a pseudo-terminal: typed bytes are counted without being taken, a wait ends
// only when the queue grows past its baseline, timeouts hold, discard and single-key reads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "TerminalPty.h"
#include "platform/LinuxKeyboard.h"
#include "platform/TerminalModes.h"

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
    auto pty = std::make_unique<Pty>();
    ASSERT_TRUE(pty->ok());
    const int slave = ::dup(pty->slave);
    Platform::LinuxKeyboard keyboard(slave);
    ::close(pty->master);
    pty->master = -1;
    const auto start = Clock::now();
    EXPECT_FALSE(keyboard.waitForMoreThan(0, 5000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(keyboard.present());
    ::close(slave);
}

}  // namespace
