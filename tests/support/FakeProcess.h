// The process of the unit tests: remembers what reached standard output (and how: writes and
// flushes) and standard error, says whether the standard handles are the terminal, can be told to
// fail its writes, and throws instead of ending the test binary. Given an event log, it notes its
// exit there, so a test can check the order of the steps before it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Process.h"

namespace TestSupport {

using EventLog = std::vector<std::string>;

// Thrown by FakeProcess::exit in place of ending the test binary.
struct ProcessExit {
    int status;
};

class FakeProcess final : public Platform::Process {
public:
    FakeProcess() = default;
    explicit FakeProcess(EventLog& log) : log_(&log) {}

    bool inputIsConsole = true;
    bool outputIsConsole = true;
    bool failWrite = false;  // writeOutput returns false (a full disk, a closed pipe)
    bool failFlush = false;  // flushOutput returns false

    std::string output;  // every byte accepted by writeOutput, flushed or not
    std::string errors;  // what reached standard error
    int writes = 0;
    int flushes = 0;
    std::size_t flushedLength = 0;  // how much of `output` had been flushed at the last flush
    int exits = 0;

    // Every write and flush of standard output fails.
    void failEveryWrite() { failWrite = failFlush = true; }

    bool standardInputIsConsole() override { return inputIsConsole; }
    bool standardOutputIsConsole() override { return outputIsConsole; }
    bool writeOutput(const char* bytes, std::size_t count) override;
    bool flushOutput() override;
    void writeError(const char* bytes, std::size_t count) override { errors.append(bytes, count); }
    [[noreturn]] void exit(int status) override;

private:
    EventLog* log_ = nullptr;
};

}  // namespace TestSupport
