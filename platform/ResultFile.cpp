// The temporary is made in the replaced file's own directory (so the rename never crosses a file
// system) under a name no one can predict, and is synced before the rename, so that after a crash
// the path holds the old file or the whole new one.
//
// The directory is the one the path's walk ended in, held open from before the runs to the
// commit: the temporary is made, renamed and removed relative to it, so a directory renamed or
// replaced meanwhile neither moves the record elsewhere nor keeps a temporary. Until the rename
// the temporary is this process's alone (mode 0600, its owner): the replaced file's mode comes
// once the contents are whole and synced, and its owner only once the rename has made the
// temporary the file, so no other user ever holds a name this process is still to rename.
#include "platform/ResultFile.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/LinuxProcess.h"
#include "platform/RestoreStack.h"
#include "platform/ResultPath.h"

namespace Platform::ResultFile {

namespace {

constexpr std::string_view temporaryMark = ".velkra-tmp.";
constexpr std::size_t uniqueLength = 6;

// The temporary's name in the held directory, for the signal path as well.
char temporaryName[NAME_MAX + 1] = {};
volatile std::sig_atomic_t temporaryExists = 0;
int temporaryDirectory = -1;
int temporaryFd = -1;
std::string targetName;
bool targetExists = false;
struct stat targetStatus {};
mode_t newMode = 0;
int targetFd = -1;

// Async-signal-safe: unlinkat alone.
void removeTemporaryFromSignal() {
    if (temporaryExists != 0) {
        temporaryExists = 0;
        ::unlinkat(temporaryDirectory, temporaryName, 0);
    }
}

void removeTemporary() {
    if (temporaryFd >= 0) {
        ::close(temporaryFd);
        temporaryFd = -1;
    }
    removeTemporaryFromSignal();
}

void forget() {
    removeTemporary();
    if (temporaryDirectory >= 0) {
        ::close(temporaryDirectory);
        temporaryDirectory = -1;
    }
    targetFd = -1;
}

Refusal because(int cause) { return {std::strerror(cause), {}, {}}; }

std::string failure(int cause) {
    removeTemporary();
    return std::strerror(cause);
}

// Whether the process may ignore who owns a file (CAP_FOWNER), as root usually may.
bool mayIgnoreOwnership() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    return (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// A descriptor must be open for writing and, when a pipe or a socket, still have its reader.
Refusal checkDescriptor(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) {
        return because(errno);
    }
    if ((flags & O_ACCMODE) == O_RDONLY) {
        return because(EBADF);
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))) {
        pollfd watch{fd, POLLOUT, 0};
        if (::poll(&watch, 1, 0) == 1 && (watch.revents & (POLLERR | POLLHUP)) != 0) {
            return because(EPIPE);
        }
    }
    return {};
}

// An existing file must be one the process may write and, in a sticky directory, replace. In a
// sticky, world-writable directory another user's file is never replaced, not even by a process
// that may ignore ownership (the rule of fs.protected_regular, whatever the sysctl says): its
// owner could have planted it there for that process.
Refusal checkReplaceable(const ResultPath::Place& place, const struct stat& directory) {
    const struct stat& file = place.status;
    if (S_ISDIR(file.st_mode)) {
        return because(EISDIR);
    }
    if (!S_ISREG(file.st_mode)) {
        return {"not a regular file", {}, {}};
    }
    const uid_t user = ::geteuid();
    const bool sticky = (directory.st_mode & S_ISVTX) != 0;
    if (sticky && (directory.st_mode & S_IWOTH) != 0 && file.st_uid != user &&
        file.st_uid != directory.st_uid) {
        return {"another user's file in the sticky, world-writable directory", place.directoryText,
                " is not replaced"};
    }
    if (::faccessat(place.directory, place.name.c_str(), W_OK, AT_EACCESS) != 0) {
        return because(errno);
    }
    if (sticky && file.st_uid != user && directory.st_uid != user && !mayIgnoreOwnership()) {
        return {
            "the file belongs to another user, and only they may replace it in the sticky "
            "directory",
            place.directoryText,
            {}};
    }
    return {};
}

// A directory whose entries can be added but never removed or renamed (chattr +a) would keep
// the temporary for good: known now, not after the runs.
Refusal checkChangeable(const ResultPath::Place& place) {
    const int readable = ::openat(place.directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0) {
        return {};  // a directory that cannot be read may still be written; the kernel decides
    }
    int flags = 0;
    const bool known = ::ioctl(readable, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(readable);
    if (known && (flags & FS_APPEND_FL) != 0) {
        return {"the directory", place.directoryText,
                " is append-only, so no file made in it can be renamed"};
    }
    return {};
}

// Makes ".NAME.velkra-tmp.XXXXXX" in the held directory, as mkstemp does: six characters from
// the kernel's random source, tried again while the name is taken.
int makeTemporary(const std::string& name) {
    static constexpr std::string_view letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The temporary's name stays within the longest name a directory takes.
    const std::size_t kept =
        std::min(name.size(), NAME_MAX - 1 - temporaryMark.size() - uniqueLength);
    std::string stem = "." + name.substr(0, kept) + std::string(temporaryMark);
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[uniqueLength];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            return -1;
        }
        std::string candidate = stem;
        for (const unsigned char byte : random) {
            candidate += letters[byte % letters.size()];
        }
        std::memcpy(temporaryName, candidate.c_str(), candidate.size() + 1);
        const int fd = ::openat(temporaryDirectory, temporaryName,
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

Refusal prepare(const std::string& path) {
    forget();
    ResultPath::Place place;
    if (Refusal refusal = ResultPath::walk(path, place)) {
        return refusal;
    }
    if (place.descriptor >= 0) {
        if (Refusal refusal = checkDescriptor(place.descriptor)) {
            return refusal;
        }
        targetFd = place.descriptor;
        return {};
    }
    temporaryDirectory = place.directory;
    struct stat holder {};
    if (::fstat(temporaryDirectory, &holder) != 0) {
        const int cause = errno;
        forget();
        return because(cause);
    }
    Refusal refusal = place.exists ? checkReplaceable(place, holder) : Refusal{};
    if (!refusal) {
        refusal = checkChangeable(place);
    }
    if (refusal) {
        forget();
        return refusal;
    }
    temporaryFd = makeTemporary(place.name);
    if (temporaryFd < 0) {
        const int cause = errno;
        forget();
        return {"cannot make a file in", place.directoryText,
                std::string(": ") + std::strerror(cause)};
    }
    temporaryExists = 1;
    RestoreStack::push({&removeTemporary, &removeTemporaryFromSignal, nullptr});
    targetName = place.name;
    targetExists = place.exists;
    targetStatus = place.status;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    newMode = 0666 & ~mask;
    return {};
}

int descriptor() { return targetFd; }

std::string commit(std::string_view contents) {
    if (targetFd >= 0) {
        return writeAll(targetFd, contents.data(), contents.size()) ? std::string()
                                                                    : std::strerror(errno);
    }
    if (temporaryExists == 0) {
        return std::strerror(EBADF);
    }
    // A replaced file keeps its permission bits (not set-user-ID and set-group-ID).
    const mode_t mode = targetExists ? (targetStatus.st_mode & 0777) : newMode;
    if (!writeAll(temporaryFd, contents.data(), contents.size()) || ::fsync(temporaryFd) != 0 ||
        ::fchmod(temporaryFd, mode) != 0) {
        return failure(errno);
    }
    if (::renameat(temporaryDirectory, temporaryName, temporaryDirectory, targetName.c_str()) !=
        0) {
        return failure(errno);
    }
    temporaryExists = 0;
    if (targetExists && ::fchown(temporaryFd, targetStatus.st_uid, targetStatus.st_gid) != 0 &&
        ::fchown(temporaryFd, static_cast<uid_t>(-1), targetStatus.st_gid) != 0) {
        // Neither the owner nor the group (one the process does not belong to): the new file is
        // the process's own, as any file it makes. Not a reason to keep the record back.
    }
    // The contents were synced before the rename: what close could still say comes too late to
    // change where the record is.
    forget();
    return {};
}

}  // namespace Platform::ResultFile
