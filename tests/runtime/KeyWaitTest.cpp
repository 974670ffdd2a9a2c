// The key wait against a scripted keyboard and ticker: the tick budget of a timed wait, the waits
// without limit, and the rule that only a key pressed after the wait began ends it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "display/GridVideo.h"
#include "platform/Keyboard.h"
#include "platform/Platform.h"
#include "platform/Ticker.h"
#include "runtime/KeyWait.h"
#include "support/CountingVideo.h"

namespace {

// Time advances by one step at every tick and every keyboard wait. The input queue holds
// `queue[step]` bytes (the last entry holds for ever). A wait that never ends throws after a
// bounded number of steps, so a faulty wait fails instead of hanging.
class ScriptedTerminal final : public Platform::Keyboard, public Platform::Ticker {
public:
    explicit ScriptedTerminal(std::vector<std::size_t> queue, bool present = true)
        : queue_(std::move(queue)), present_(present) {}

    std::uint64_t ticks = 0;
    std::uint64_t keyboardWaits = 0;
    // Whether any keyboard wait was given a time limit.
    bool limitedWait = false;
    int reads = 0;
    int discards = 0;

    bool present() override { return present_; }
    std::size_t pendingBytes() override { return queue_[std::min(step_, queue_.size() - 1)]; }
    bool waitForMoreThan(std::size_t baseline, int timeoutMilliseconds) override {
        ++keyboardWaits;
        limitedWait = limitedWait || timeoutMilliseconds >= 0;
        advance();
        return pendingBytes() > baseline;
    }
    void discardPending() override { ++discards; }
    void readKey() override { ++reads; }
    void waitForTick() override {
        ++ticks;
        advance();
    }

private:
    void advance() {
        if (++step_ > 10'000'000) {
            throw std::runtime_error("the wait did not end");
        }
    }

    std::vector<std::size_t> queue_;
    bool present_;
    std::size_t step_ = 0;
};

class KeyWait : public ::testing::Test {
protected:
    void use(ScriptedTerminal& terminal, Platform::VideoDevice* video = nullptr) {
        Platform::Devices devices;
        devices.video = video;
        devices.keyboard = &terminal;
        devices.ticker = &terminal;
        previous_ = Platform::install(devices);
    }
    void TearDown() override { Platform::install(previous_); }

private:
    Platform::Devices previous_;
};

struct TimedCase {
    std::int32_t seconds;
    std::uint64_t ticks;
};

TEST_F(KeyWait, TimedWaitLastsEighteenPointTwoTicksASecondRoundedToNearest) {
    const TimedCase cases[] = {
        {1, 18},  {2, 36},   {3, 55},
        {4, 73},  {5, 91},   {7, 127},
        {8, 146}, {10, 182}, {131071, 18 * 131071 + 26214},
    };
    for (const TimedCase& c : cases) {
        ScriptedTerminal terminal({0});
        use(terminal);
        Runtime::sleep(c.seconds);
        EXPECT_EQ(terminal.ticks, c.ticks) << c.seconds << " s";
        EXPECT_EQ(Runtime::sleepTickBudget(c.seconds), std::optional<std::uint32_t>(c.ticks));
    }
}

TEST_F(KeyWait, ZeroNegativeAndHugeValuesWaitForAKeyWithoutTicks) {
    for (const std::int32_t seconds : {0, -5, -1, 131072, INT32_MIN, INT32_MAX}) {
        // The key comes after 300 rounds: far more than any tick budget that might wrongly apply
        // to -1 or 131072 would leave unnoticed, and with no tick counted.
        std::vector<std::size_t> queue(300, 0);
        queue.push_back(1);
        ScriptedTerminal terminal(queue);
        use(terminal);
        Runtime::sleep(seconds);
        EXPECT_EQ(terminal.ticks, 0U) << seconds;
        EXPECT_EQ(terminal.keyboardWaits, 300U) << seconds;
        // A limit would wake the process again and again while nothing happens.
        EXPECT_FALSE(terminal.limitedWait) << seconds;
        EXPECT_FALSE(Runtime::sleepTickBudget(seconds).has_value()) << seconds;
    }
}

TEST_F(KeyWait, KeysTypedBeforeTheWaitDoNotEndItAndAreNeverTaken) {
    // Three keys typed during the run are still queued when the wait begins; the fourth ends it.
    std::vector<std::size_t> queue(50, 3);
    queue.push_back(4);
    ScriptedTerminal terminal(queue);
    use(terminal);
    Runtime::waitForKey();
    EXPECT_EQ(terminal.keyboardWaits, 50U);
    EXPECT_EQ(terminal.reads, 0);
    EXPECT_EQ(terminal.discards, 0);
}

TEST_F(KeyWait, TheDisplayIsLookedAfterWhileWaiting) {
    // A resize or a continue during the final wait is redrawn from the wait loop.
    for (const std::int32_t seconds : {0, 2}) {
        std::vector<std::size_t> queue(20, 0);
        queue.push_back(1);
        ScriptedTerminal terminal(queue);
        TestSupport::CountingVideo video;
        use(terminal, &video);
        Runtime::sleep(seconds);
        EXPECT_GE(video.flushes(), 10) << seconds;
    }
}

TEST_F(KeyWait, AKeyEndsATimedWaitEarly) {
    std::vector<std::size_t> queue(5, 2);
    queue.push_back(3);
    ScriptedTerminal terminal(queue);
    use(terminal);
    Runtime::sleep(10);
    EXPECT_EQ(terminal.ticks, 5U);
}

TEST_F(KeyWait, AQueueEmptiedByAnotherReaderStillLetsTheNextKeyCount) {
    // Typed-ahead keys read away (say by the shell while the program was stopped): one new key
    // leaves the queue below its count at the start, yet it is a key going down.
    ScriptedTerminal terminal({3, 3, 0, 0, 1});
    use(terminal);
    Runtime::waitForKey();
    EXPECT_EQ(terminal.keyboardWaits, 4U);
}

TEST_F(KeyWait, WithoutATerminalTheWaitReturnsAtOnce) {
    for (const std::int32_t seconds : {0, 3}) {
        ScriptedTerminal terminal({0}, false);
        use(terminal);
        Runtime::sleep(seconds);
        EXPECT_EQ(terminal.ticks + terminal.keyboardWaits, 0U) << seconds;
    }
}

}  // namespace
