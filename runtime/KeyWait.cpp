// The key wait and the break handling. A key "goes down" when the terminal's input queue grows past
// the count it held when the wait began; the bytes stay queued for whatever reads the terminal
// next. The tick budget comes from the platform's 18.2 Hz ticker. A wait without a time limit sleeps
// in the keyboard until something happens; a resize or a continue wakes it too, and the display is
// redrawn before it sleeps again.
#include "runtime/KeyWait.h"

#include "platform/Platform.h"
#include "platform/TerminalControl.h"
#include "platform/Ticker.h"

namespace Runtime {

namespace {

bool breakHandlingInstalled = false;

// The keyboard's wait with no time limit.
constexpr int noLimit = -1;
// One tick's length, for a device set without a ticker.
constexpr int tickMilliseconds = 55;

void serviceDisplay() {
    if (Platform::VideoDevice* video = Platform::devices().video) {
        video->flush();
    }
}

// True when the queue holds more than the baseline. A queue that shrank (someone else read the
// terminal while the process was stopped) lowers the baseline, so the next key still counts.
bool keyWentDown(Platform::Keyboard& keyboard, std::size_t& baseline) {
    const std::size_t pending = keyboard.pendingBytes();
    if (pending > baseline) {
        return true;
    }
    baseline = pending;
    return false;
}

// What a wait watches: the keyboard and the queue count a key must pass.
struct Watch {
    Platform::Keyboard& keyboard;
    std::size_t baseline;
};

// Begins a wait, or gives none without a terminal (no key can ever come: the wait returns at once).
// Room is made for a key first, since a queue filled by a long paste could take none at all.
std::optional<Watch> beginWait() {
    Platform::Keyboard* keyboard = Platform::devices().keyboard;
    if (keyboard == nullptr || !keyboard->present()) {
        // Nobody can have read the screen when it goes: its last line must outlive it.
        if (Platform::VideoDevice* video = Platform::devices().video) {
            video->keepLastLineAfterwards();
        }
        return std::nullopt;
    }
    return Watch{*keyboard, keyboard->makeRoomForKey()};
}

}  // namespace

std::optional<std::uint32_t> sleepTickBudget(std::int32_t seconds) {
    if (seconds < 1 || seconds > 131071) {
        return std::nullopt;
    }
    const auto s = static_cast<std::uint32_t>(seconds);
    const std::uint32_t fifths = s / 5 + (s % 5 >= 3 ? 1U : 0U);
    return 18U * s + fifths;
}

void waitForKey() {
    std::optional<Watch> watch = beginWait();
    if (!watch) {
        return;
    }
    for (;;) {
        if (watch->keyboard.waitForMoreThan(watch->baseline, noLimit)) {
            return;
        }
        if (!watch->keyboard.present() || keyWentDown(watch->keyboard, watch->baseline)) {
            return;
        }
        serviceDisplay();
    }
}

void sleep(std::int32_t seconds) {
    const std::optional<std::uint32_t> budget = sleepTickBudget(seconds);
    if (!budget) {
        waitForKey();
        return;
    }
    std::optional<Watch> watch = beginWait();
    if (!watch) {
        return;
    }
    Platform::Ticker* ticker = Platform::devices().ticker;
    for (std::uint32_t left = *budget; left > 0; --left) {
        if (!watch->keyboard.present() || keyWentDown(watch->keyboard, watch->baseline)) {
            return;
        }
        if (ticker != nullptr) {
            ticker->waitForTick();
        } else if (watch->keyboard.waitForMoreThan(watch->baseline, tickMilliseconds)) {
            return;
        }
        serviceDisplay();
    }
}

void installBreakHandling() {
    if (breakHandlingInstalled) {
        return;
    }
    breakHandlingInstalled = true;
    if (Platform::TerminalControl* terminal = Platform::devices().terminal) {
        terminal->takeForRun();
    }
}

void restoreBreakHandling() {
    if (Platform::TerminalControl* terminal = Platform::devices().terminal) {
        terminal->giveBack();
    }
    breakHandlingInstalled = false;
}

}  // namespace Runtime
