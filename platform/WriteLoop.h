// The one loop that writes a run of bytes to a descriptor: every byte, or a failure. It allocates
// nothing and calls only async-signal-safe functions, so the signal path, the late reports and the
// process's own output all write through it.
#pragma once

#include <cstddef>

namespace Platform {

// Writes every byte to the descriptor, retrying after a signal and waiting (poll) while a
// descriptor left in non-blocking mode takes none. False when the write failed; errno tells why (a
// write that takes nothing from a non-empty request counts as EIO, which a loop would never leave).
// It does nothing about SIGPIPE: writeAll (LinuxProcess.h) keeps a closed pipe from ending the
// process.
bool writeLoop(int fd, const char* bytes, std::size_t count);

}  // namespace Platform
