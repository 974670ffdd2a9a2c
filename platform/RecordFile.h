// Reading a file whole that someone else may have made: a regular file, or standard input, and
// never more than a given number of bytes. Anything else (a named pipe, a device, a socket, a
// directory) is refused at once, before a byte is read, so that a pipe whose writer never writes
// cannot hold the reader. What a file is also says who it is (its device and inode), so that a
// caller can tell the same file named twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform::RecordFile {

// What a path names, as fstat says.
enum class Kind { regular, directory, namedPipe, device, socket, other };

struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};

enum class Failure {
    none,
    cannotOpen,  // `error` says why
    cannotRead,  // `error` says why
    notAFile,  // `kind` says what it is instead
    tooLarge,  // more than the limit
};

struct Contents {
    Failure failure = Failure::none;
    int error = 0;
    Kind kind = Kind::regular;
    Identity identity;  // known once the file is open
    std::string text;  // every byte, when failure is none
};

// Reads the regular file at `path`. A path that names anything else is refused without being
// opened, and once more after it is opened (it may have been replaced in between): it is opened
// with O_NONBLOCK, so that even then a named pipe does not wait for a writer.
Contents read(const std::string& path, std::size_t maximumBytes);

// Reads standard input to its end: a regular file from its offset, or a pipe, a terminal or a
// device, which say no size and are read until the end or one byte past the limit. A directory
// is refused. The descriptor's flags are left as they are.
Contents readStandardInput(std::size_t maximumBytes);

}  // namespace Platform::RecordFile
