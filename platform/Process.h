// The process as the run-time needs it: whether the standard handles are the terminal, buffered
// writes to standard output and standard error, and the exit status.
#pragma once

#include <cstddef>

namespace Platform {

class Process {
public:
    virtual ~Process() = default;

    // True when the handle is the terminal (console input or output), false for a file, a pipe,
    // the null device or anything else.
    virtual bool standardInputIsConsole() = 0;
    virtual bool standardOutputIsConsole() = 0;

    // Appends bytes to standard output's buffer. Returns false once a write has failed.
    virtual bool writeOutput(const char* bytes, std::size_t count) = 0;
    // Writes the buffer out. Returns false when the write failed (a full disk, a reader gone).
    virtual bool flushOutput() = 0;
    // Unbuffered write to standard error.
    virtual void writeError(const char* bytes, std::size_t count) = 0;

    // Ends the process with the exit status; buffers are flushed first.
    [[noreturn]] virtual void exit(int status) = 0;
};

}  // namespace Platform
