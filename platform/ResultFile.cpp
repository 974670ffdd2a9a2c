// The temporary is made by mkstemp in the target's own directory (so the rename never crosses a
// file system) under a name no one can predict, and is synced before the rename, so that after a
// crash the path holds the old file or the whole new one.
#include "platform/ResultFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/LinuxProcess.h"
#include "platform/RestoreStack.h"

namespace Platform::ResultFile {

namespace {

char temporaryPath[PATH_MAX + 16] = {};
volatile std::sig_atomic_t temporaryExists = 0;
int temporaryFd = -1;
std::string targetPath;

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

std::string failure(int cause) {
    removeTemporary();
    return std::strerror(cause);
}

// The file a symbolic link names, so that the rename replaces that file and the link stays.
std::string followed(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        return path;
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path;
    }
    std::string target = resolved;
    std::free(resolved);
    return target;
}

}  // namespace

std::string prepare(const std::string& path) {
    removeTemporary();
    targetPath = followed(path);
    struct stat existing {};
    if (::stat(targetPath.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            return std::strerror(EISDIR);
        }
        if (!S_ISREG(existing.st_mode)) {
            return "not a regular file";
        }
        if (::access(targetPath.c_str(), W_OK) != 0) {
            return std::strerror(errno);
        }
    }
    const std::size_t slash = targetPath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string temporary =
        targetPath.substr(0, nameStart) + "." + targetPath.substr(nameStart) + ".XXXXXX";
    if (temporary.size() >= sizeof temporaryPath) {
        return std::strerror(ENAMETOOLONG);
    }
    std::memcpy(temporaryPath, temporary.c_str(), temporary.size() + 1);
    temporaryFd = ::mkstemp(temporaryPath);
    if (temporaryFd < 0) {
        return std::strerror(errno);
    }
    temporaryExists = 1;
    RestoreStack::push({&removeTemporary, &removeTemporaryFromSignal, nullptr});
    // mkstemp makes the file for its owner alone; a results file is as readable as any other.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(temporaryFd, 0666 & ~mask) != 0) {
        return failure(errno);
    }
    return {};
}

std::string commit(std::string_view contents) {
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
