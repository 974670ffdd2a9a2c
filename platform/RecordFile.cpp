// The path is looked at with stat before it is opened, so that a device is never opened (opening
// one may have an effect of its own); fstat on the open descriptor decides, since the path may
// name something else by then.
#include "platform/RecordFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Platform::RecordFile {

namespace {

Kind kindOf(const struct stat& status) {
    if (S_ISREG(status.st_mode)) {
        return Kind::regular;
    }
    if (S_ISDIR(status.st_mode)) {
        return Kind::directory;
    }
    if (S_ISFIFO(status.st_mode)) {
        return Kind::namedPipe;
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        return Kind::device;
    }
    if (S_ISSOCK(status.st_mode)) {
        return Kind::socket;
    }
    return Kind::other;
}

Contents failed(Failure failure, int error) {
    Contents c;
    c.failure = failure;
    c.error = error;
    return c;
}

Contents notAFile(Kind kind) {
    Contents c;
    c.failure = Failure::notAFile;
    c.kind = kind;
    return c;
}

// Reads `fd` to its end into `c.text`, at most one byte past the limit. A descriptor someone left
// non-blocking (standard input may be one) is waited on rather than given up.
void readAll(int fd, std::size_t maximumBytes, Contents& c) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd wanted{fd, POLLIN, 0};
            ::poll(&wanted, 1, -1);
            continue;
        }
        if (got < 0) {
            c = failed(Failure::cannotRead, errno);
            return;
        }
        if (got == 0) {
            return;
        }
        c.text.append(chunk, static_cast<std::size_t>(got));
        if (c.text.size() > maximumBytes) {
            c = failed(Failure::tooLarge, 0);
            return;
        }
    }
}

// Takes the descriptor's identity, or refuses it: a directory always, anything but a regular file
// when `onlyRegular`, a regular file with more than the limit left to read.
bool examined(int fd, bool onlyRegular, std::size_t maximumBytes, Contents& c) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        c = failed(Failure::cannotRead, errno);
        return false;
    }
    const Kind kind = kindOf(status);
    if (kind == Kind::directory || (onlyRegular && kind != Kind::regular)) {
        c = notAFile(kind);
        return false;
    }
    c.identity = {static_cast<std::uint64_t>(status.st_dev),
                  static_cast<std::uint64_t>(status.st_ino)};
    if (kind == Kind::regular) {
        auto size = static_cast<std::uint64_t>(status.st_size);
        if (const off_t at = ::lseek(fd, 0, SEEK_CUR);
            at > 0 && static_cast<std::uint64_t>(at) <= size) {
            size -= static_cast<std::uint64_t>(at);
        }
        if (size > maximumBytes) {
            c = failed(Failure::tooLarge, 0);
            return false;
        }
        // A file's own size is reserved at once, so that the text is not copied as it grows.
        c.text.reserve(static_cast<std::size_t>(size) + 1);
    }
    return true;
}

}  // namespace

Contents read(const std::string& path, std::size_t maximumBytes) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        return failed(Failure::cannotOpen, errno);
    }
    if (kindOf(before) != Kind::regular) {
        return notAFile(kindOf(before));
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return failed(Failure::cannotOpen, errno);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    Contents c;
    if (!examined(fd, true, maximumBytes, c)) {
        return c;
    }
    // O_NONBLOCK means nothing to a regular file; it is cleared all the same.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    readAll(fd, maximumBytes, c);
    return c;
}

Contents readStandardInput(std::size_t maximumBytes) {
    Contents c;
    if (!examined(STDIN_FILENO, false, maximumBytes, c)) {
        return c;
    }
    readAll(STDIN_FILENO, maximumBytes, c);
    return c;
}

}  // namespace Platform::RecordFile
