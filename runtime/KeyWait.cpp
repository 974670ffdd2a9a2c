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

}  // namespace

std::optional<std::uint32_t> sleepTickBudget(std::int32_t seconds) {
    if (seconds < 1 || seconds > 131071) {
        return std::nullopt;
    }
    const auto s = static_cast<std::uint32_t>(seconds);
    const std::uint32_t fifths = s / 5 + (s % 5 >= 3 ? 1U : 0U);
    return 18U * s + fifths;
}

void sleep(std::int32_t seconds) {
    Platform::Keyboard* keyboard = Platform::devices().keyboard;
    if (keyboard == nullptr || !keyboard->present()) {
        return;
    }
    // A queue filled by a long paste could take no key at all.
    std::size_t baseline = keyboard->makeRoomForKey();

    if (const std::optional<std::uint32_t> budget = sleepTickBudget(seconds)) {
        Platform::Ticker* ticker = Platform::devices().ticker;
        for (std::uint32_t left = *budget; left > 0; --left) {
            if (!keyboard->present() || keyWentDown(*keyboard, baseline)) {
                return;
            }
            if (ticker != nullptr) {
                ticker->waitForTick();
            } else if (keyboard->waitForMoreThan(baseline, tickMilliseconds)) {
                return;
            }
            serviceDisplay();
        }
        return;
    }

    for (;;) {
        if (keyboard->waitForMoreThan(baseline, noLimit)) {
            return;
        }
        if (!keyboard->present() || keyWentDown(*keyboard, baseline)) {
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

// The wait reads the terminal's queue count itself and the ticker runs only while it waits, so there
// is no hook to put in or take out; the two steps keep their places in the start-up and the end.
void installKeyboardHook() {}

void removeKeyHooks() {}

void restoreBreakHandling() {
    if (Platform::TerminalControl* terminal = Platform::devices().terminal) {
        terminal->giveBack();
    }
    breakHandlingInstalled = false;
}

}  // namespace Runtime
