// A process for unit tests: remembers what reached standard output (and how: writes and flushes),
// says whether the standard handles are the terminal, and can be told to fail its writes.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Process.h"

namespace TestSupport {

// Thrown by FakeProcess::exit in place of ending the test binary.
struct FakeExit {
    int status;
};

class FakeProcess : public Platform::Process {
public:
    bool inputIsConsole = true;
    bool outputIsConsole = true;
    bool failWrite = false;  // writeOutput returns false
    bool failFlush = false;  // flushOutput returns false

    std::string output;  // every byte accepted by writeOutput
    std::string errors;
    int writes = 0;
    int flushes = 0;
    std::size_t flushedLength = 0;  // how much of `output` had been flushed at the last flush

    bool standardInputIsConsole() override { return inputIsConsole; }
    bool standardOutputIsConsole() override { return outputIsConsole; }
    bool writeOutput(const char* bytes, std::size_t count) override;
    bool flushOutput() override;
    void writeError(const char* bytes, std::size_t count) override { errors.append(bytes, count); }
    [[noreturn]] void exit(int status) override;
};

}  // namespace TestSupport
