// The process on Linux: which standard handles are the terminal, standard output through a 64 KiB
// buffer, unbuffered standard error (held back while it would land on the program's screen), and
// the exit status.
#pragma once

#include <array>
#include <cstddef>

#include "platform/Process.h"

namespace Platform {

class LinuxProcess final : public Process {
public:
    // The descriptors default to the standard handles; a test can hand in a pipe or a file.
    explicit LinuxProcess(int inputFd = 0, int outputFd = 1, int errorFd = 2);

    bool standardInputIsConsole() override;
    bool standardOutputIsConsole() override;

    bool writeOutput(const char* bytes, std::size_t count) override;
    bool flushOutput() override;
    void writeError(const char* bytes, std::size_t count) override;

    // Flushes the buffer (a failure can no longer be reported, so it is dropped), gives the
    // terminal back, writes the reports held for the normal screen and ends the process through
    // std::exit.
    [[noreturn]] void exit(int status) override;

    // Bytes still waiting in the buffer.
    std::size_t pending() const { return used_; }

private:
    static constexpr std::size_t bufferSize = 64 * 1024;

    int inputFd_;
    int outputFd_;
    int errorFd_;
    std::array<char, bufferSize> buffer_{};
    std::size_t used_ = 0;
    bool failed_ = false;
};

// Opens the null device on each of the standard descriptors 0, 1 and 2 that is closed, so that no
// descriptor the program opens later (its terminal) takes the place of one, and text meant for a
// closed stream never lands there. Read-only: a write to a closed standard output still fails
// (EBADF), as it did, and is reported.
void openClosedStandardDescriptors();

// Writes every byte to the descriptor, retrying after a signal and waiting when the descriptor
// would block. False when the write failed (a closed pipe, a full disk); errno tells why. A closed
// pipe never ends the process, whatever SIGPIPE's action.
bool writeAll(int fd, const char* bytes, std::size_t count);

}  // namespace Platform
