// The temporary is made by mkstemp in the replaced file's own directory (so the rename never
// crosses a file system) under a name no one can predict, and is synced before the rename, so that
// after a crash the path holds the old file or the whole new one.
//
// Links are followed one at a time by reading them, never by realpath: the rename then names the
// file the last link points at, and each step applies the rule the kernel applies to a link in a
// sticky, world-writable directory (fs.protected_symlinks), which a rename would otherwise skip,
// since it never walks the link it replaces. Every other component of a path is walked by the
// kernel itself, with its own checks.
#include "platform/ResultFile.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <optional>

#include "platform/LinuxProcess.h"
#include "platform/RestoreStack.h"

namespace Platform::ResultFile {

namespace {

constexpr std::string_view temporaryMark = ".velkra-tmp.XXXXXX";
// As many links as the kernel follows in one path.
constexpr int mostLinks = 40;

char temporaryPath[PATH_MAX + 1] = {};
volatile std::sig_atomic_t temporaryExists = 0;
int temporaryFd = -1;
std::string targetPath;
int targetFd = -1;

// Async-signal-safe: unlink alone.
void removeTemporaryFromSignal() {
    if (temporaryExists != 0) {
        temporaryExists = 0;
        ::unlink(temporaryPath);
    }
}

void removeTemporary() {
    if (temporaryFd >= 0) {
        ::close(temporaryFd);
        temporaryFd = -1;
    }
    removeTemporaryFromSignal();
}

Refusal because(int cause) { return {std::strerror(cause), {}, {}}; }

std::string failure(int cause) {
    removeTemporary();
    return std::strerror(cause);
}

// The descriptor a name stands for: "-" and the names the system gives the open descriptors.
std::optional<int> descriptorNamed(std::string_view path) {
    if (path == "-" || path == "/dev/stdout") {
        return STDOUT_FILENO;
    }
    if (path == "/dev/stderr") {
        return STDERR_FILENO;
    }
    if (path == "/dev/stdin") {
        return STDIN_FILENO;
    }
    for (const std::string_view directory : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(directory) || path.size() == directory.size()) {
            continue;
        }
        const std::string_view number = path.substr(directory.size());
        int fd = -1;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), fd);
        if (error == std::errc{} && end == number.data() + number.size() && number[0] != '+') {
            return fd;
        }
    }
    return std::nullopt;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

bool stickyAndWorldWritable(const struct stat& directory) {
    return (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
}

struct Target {
    std::string path;  // the file the rename replaces or makes
    bool exists = false;
    struct stat status {};
};

// Follows the links of `path`'s last component to the file they end at, or to a descriptor.
Refusal follow(std::string path, Target& target, std::optional<int>& fd) {
    for (int links = 0;; ++links) {
        fd = descriptorNamed(path);
        if (fd) {
            return {};
        }
        struct stat found {};
        if (::lstat(path.c_str(), &found) != 0) {
            if (errno != ENOENT) {
                return because(errno);
            }
            target = {path, false, {}};
            return {};
        }
        if (!S_ISLNK(found.st_mode)) {
            target = {path, true, found};
            return {};
        }
        if (links == mostLinks) {
            return because(ELOOP);
        }
        const std::string directory = directoryOf(path);
        struct stat holder {};
        if (::stat(directory.c_str(), &holder) != 0) {
            return because(errno);
        }
        if (stickyAndWorldWritable(holder) && found.st_uid != ::geteuid() &&
            found.st_uid != holder.st_uid) {
            return {"another user's symbolic link in the sticky, world-writable directory",
                    directory, " is not followed"};
        }
        char held[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), held, sizeof held);
        if (length < 0) {
            return because(errno);
        }
        if (static_cast<std::size_t>(length) == sizeof held) {
            return because(ENAMETOOLONG);
        }
        const std::string next(held, static_cast<std::size_t>(length));
        path = next.starts_with('/') ? next : directory + "/" + next;
    }
}

// An existing file must be one the process may write and, in a sticky directory, replace.
Refusal checkReplaceable(const Target& target, const struct stat& directory) {
    if (S_ISDIR(target.status.st_mode)) {
        return because(EISDIR);
    }
    if (!S_ISREG(target.status.st_mode)) {
        return {"not a regular file", {}, {}};
    }
    if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
        return because(errno);
    }
    const uid_t user = ::geteuid();
    if ((directory.st_mode & S_ISVTX) != 0 && target.status.st_uid != user &&
        directory.st_uid != user && !mayIgnoreOwnership()) {
        return {
            "the file belongs to another user, and only they may replace it in the sticky "
            "directory",
            directoryOf(target.path),
            {}};
    }
    return {};
}

// The temporary's mode and owner: those of the file it replaces (only the permission bits, and
// the owner where the process may give it), or what a new file gets.
int takeOver(const Target& target) {
    if (!target.exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return ::fchmod(temporaryFd, 0666 & ~mask) == 0 ? 0 : errno;
    }
    const struct stat& old = target.status;
    if (::fchown(temporaryFd, old.st_uid, old.st_gid) != 0 &&
        ::fchown(temporaryFd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither the owner nor the group (one the process does not belong to): the new file is
        // the process's own, as any file it makes. Not a reason to keep the record back.
    }
    return ::fchmod(temporaryFd, old.st_mode & 0777) == 0 ? 0 : errno;
}

}  // namespace

Refusal prepare(const std::string& path) {
    removeTemporary();
    targetFd = -1;
    Target target;
    std::optional<int> fd;
    if (Refusal refusal = follow(path, target, fd)) {
        return refusal;
    }
    if (fd) {
        const int flags = ::fcntl(*fd, F_GETFL);
        if (flags < 0) {
            return because(errno);
        }
        if ((flags & O_ACCMODE) == O_RDONLY) {
            return because(EBADF);
        }
        targetFd = *fd;
        return {};
    }

    const std::string directory = directoryOf(target.path);
    std::string name = nameOf(target.path);
    if (name.empty()) {
        return because(EISDIR);  // "dir/" names no file
    }
    if (target.exists) {
        struct stat holder {};
        if (::stat(directory.c_str(), &holder) != 0) {
            return because(errno);
        }
        if (Refusal refusal = checkReplaceable(target, holder)) {
            return refusal;
        }
    }
    // The temporary's name stays within the longest name a directory takes.
    name.resize(std::min<std::size_t>(name.size(), NAME_MAX - 1 - temporaryMark.size()));
    const std::string temporary = directory + "/." + name + std::string(temporaryMark);
    if (temporary.size() >= sizeof temporaryPath) {
        return because(ENAMETOOLONG);
    }
    std::memcpy(temporaryPath, temporary.c_str(), temporary.size() + 1);
    temporaryFd = ::mkstemp(temporaryPath);
    if (temporaryFd < 0) {
        return {"cannot make a file in", directory, std::string(": ") + std::strerror(errno)};
    }
    temporaryExists = 1;
    RestoreStack::push({&removeTemporary, &removeTemporaryFromSignal, nullptr});
    if (const int cause = takeOver(target); cause != 0) {
        removeTemporary();
        return because(cause);
    }
    targetPath = target.path;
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
    if (!writeAll(temporaryFd, contents.data(), contents.size()) || ::fsync(temporaryFd) != 0) {
        return failure(errno);
    }
    const int fd = temporaryFd;
    temporaryFd = -1;
    if (::close(fd) != 0 || ::rename(temporaryPath, targetPath.c_str()) != 0) {
        return failure(errno);
    }
    temporaryExists = 0;
    return {};
}

}  // namespace Platform::ResultFile
