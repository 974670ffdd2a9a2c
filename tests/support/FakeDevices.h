// Fakes for driving the start-up and the termination sequence in-process: a keyboard with a
// scripted key, a ticker on scripted time and a grid display that keeps the bytes of its teletype
// output. All three write into the event log the process fake (support/FakeProcess.h) notes its
// exit in, so a test can check the order of the steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/GridVideo.h"
#include "platform/Keyboard.h"
#include "platform/Ticker.h"
#include "support/CountingVideo.h"
#include "support/FakeProcess.h"

namespace TestSupport {

class ScriptedKeyboard final : public Platform::Keyboard {
public:
    explicit ScriptedKeyboard(EventLog& log) : log_(log) {}

    bool isPresent = true;
    // Runs inside readKey, e.g. to raise an error while the prompt waits.
    std::function<void()> onReadKey;

    bool present() override { return isPresent; }
    std::size_t pendingBytes() override { return 0; }
    bool waitForMoreThan(std::size_t, int) override { return true; }
    void discardPending() override { log_.push_back("discard"); }
    void readKey() override;

private:
    EventLog& log_;
};

// A ticker whose ticks come at once, each logged.
class LoggingTicker final : public Platform::Ticker {
public:
    explicit LoggingTicker(EventLog& log) : log_(log) {}

    void waitForTick() override { log_.push_back("tick"); }

private:
    EventLog& log_;
};

// The grid display, keeping every teletype byte and logging each mode set.
class RecordingVideo final : public CountingVideo {
public:
    // `colourDisplay` false: a display that cannot show the program's graphics mode.
    explicit RecordingVideo(EventLog& log, bool colourDisplay = true)
        : CountingVideo(3, colourDisplay), log_(log) {}

    std::string teletypeBytes;
    std::vector<std::uint8_t> teletypeAttributes;

    void setVideoMode(std::uint8_t videoMode) override;
    void teletype(std::uint8_t character, std::uint8_t attribute) override;

private:
    EventLog& log_;
};

}  // namespace TestSupport
