// Fakes for driving the start-up and the termination sequence in-process: a process whose exit
// throws (so a test sees the exit status and everything done before it), a keyboard with a
// scripted key, and a grid display that keeps the bytes of its teletype output. All three write
// into one shared event log, so a test can check the order of the steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/GridVideo.h"
#include "platform/Keyboard.h"
#include "platform/Process.h"

namespace TestSupport {

using EventLog = std::vector<std::string>;

// Thrown by ExitingProcess::exit in place of ending the test binary.
struct ProcessExit {
    int status;
};

class ExitingProcess final : public Platform::Process {
public:
    explicit ExitingProcess(EventLog& log) : log_(log) {}

    bool inputIsConsole = true;
    bool outputIsConsole = true;
    // When set, every write and flush of standard output fails (a full disk, a closed pipe).
    bool failWrites = false;

    std::string output;   // what reached standard output (flushed or not)
    std::string errors;   // what reached standard error
    int exits = 0;

    bool standardInputIsConsole() override { return inputIsConsole; }
    bool standardOutputIsConsole() override { return outputIsConsole; }
    bool writeOutput(const char* bytes, std::size_t count) override;
    bool flushOutput() override { return !failWrites; }
    void writeError(const char* bytes, std::size_t count) override { errors.append(bytes, count); }
    [[noreturn]] void exit(int status) override;

private:
    EventLog& log_;
};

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

// The grid display, keeping every teletype byte and logging each mode set.
class RecordingVideo final : public Platform::GridVideo {
public:
    explicit RecordingVideo(EventLog& log) : log_(log) {}

    std::string teletypeBytes;
    std::vector<std::uint8_t> teletypeAttributes;

    void setVideoMode(std::uint8_t videoMode) override;
    void teletype(std::uint8_t character, std::uint8_t attribute) override;

private:
    EventLog& log_;
};

}  // namespace TestSupport
