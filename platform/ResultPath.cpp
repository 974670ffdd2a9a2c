// The walk keeps one O_PATH descriptor of the directory it stands in. A directory component is
// opened with O_NOFOLLOW relative to it, so a component swapped for a link between the look and
// the open is refused rather than followed; a link is read with readlinkat and its contents take
// its place in the components still to walk, from the root when it holds an absolute path. The
// kernel's own rule for links in sticky, world-writable directories (fs.protected_symlinks) is
// applied to each link whatever the sysctl says, since a rename never walks the link it replaces.
//
// A link in one of this process's descriptor directories in /proc (/proc/self/fd, reached by
// whatever spelling: /dev/fd, /proc/thread-self/fd, /proc/PID/fd, with "." and ".." on the way)
// is recognised by the directory's identity, not by its name, and stands for that descriptor.
#include "platform/ResultPath.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>

namespace Platform::ResultPath {

namespace {

using ResultFile::Refusal;

// As many links as the kernel follows in one path.
constexpr int mostLinks = 40;

Refusal because(int cause) { return {std::strerror(cause), {}, {}}; }

// An owned descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(-1); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

constexpr int directoryFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool stickyAndWorldWritable(const struct stat& directory) {
    return (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
}

std::string joined(const std::string& directory, std::string_view part) {
    if (directory.empty()) {
        return std::string(part);
    }
    return directory.ends_with('/') ? directory + std::string(part)
                                    : directory + "/" + std::string(part);
}

std::deque<std::string> componentsOf(std::string_view path) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        parts.emplace_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

// A path that ends in "/", "." or ".." names a directory, never a file to write.
bool namesADirectory(std::string_view last) { return last.empty() || last == "." || last == ".."; }

// This process's descriptor directories, as the kernel's /proc shows them to this thread.
struct OwnDirectories {
    std::optional<struct stat> process;
    std::optional<struct stat> thread;

    OwnDirectories() {
        struct stat s {};
        if (::stat("/proc/self/fd", &s) == 0) {
            process = s;
        }
        if (::stat("/proc/thread-self/fd", &s) == 0) {
            thread = s;
        }
    }

    bool hold(int directory) const {
        struct statfs system {};
        struct stat here {};
        if (::fstatfs(directory, &system) != 0 || system.f_type != PROC_SUPER_MAGIC ||
            ::fstat(directory, &here) != 0) {
            return false;
        }
        return (process && sameFile(*process, here)) || (thread && sameFile(*thread, here));
    }
};

// The descriptor an entry of one of the process's descriptor directories stands for: its name is
// the kernel's decimal spelling of the number, and what it leads to is that descriptor's file.
std::optional<int> descriptorOf(int directory, const std::string& part) {
    int fd = -1;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), fd);
    if (error != std::errc{} || end != part.data() + part.size() || fd < 0) {
        return std::nullopt;
    }
    struct stat named {};
    struct stat open {};
    if (::fstatat(directory, part.c_str(), &named, 0) != 0 || ::fstat(fd, &open) != 0 ||
        !sameFile(named, open)) {
        return std::nullopt;
    }
    return fd;
}

// "-" and the names the system gives the standard descriptors and /dev/fd's entries, also where
// /proc is not there to ask.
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

// The root directory, from which an absolute path is walked. Through /proc/self/root where that is
// there (the same directory, the process's root): an emulator of another processor that maps
// absolute names into a directory of the guest's libraries maps "/" itself there, and every name
// below it would then be missing; the magic link is never mapped.
int openRoot() {
    const int root = ::open("/proc/self/root", O_PATH | O_DIRECTORY | O_CLOEXEC);
    return root >= 0 ? root : ::open("/", directoryFlags);
}

}  // namespace

Refusal walk(const std::string& path, Place& place) {
    place = {};
    if (const std::optional<int> fd = descriptorNamed(path)) {
        place.descriptor = *fd;
        return {};
    }
    if (path.empty()) {
        return because(ENOENT);
    }
    std::deque<std::string> rest = componentsOf(path);
    if (namesADirectory(rest.back())) {
        return because(EISDIR);
    }
    const OwnDirectories own;
    const bool fromRoot = path.starts_with('/');
    Descriptor directory(fromRoot ? openRoot() : ::open(".", directoryFlags));
    if (directory.get() < 0) {
        return because(errno);
    }
    std::string text = fromRoot ? "/" : "";  // "" is the working directory
    int links = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        const bool last = rest.empty();
        if (last && namesADirectory(part)) {
            return because(EISDIR);  // a link that ends in "/"
        }
        if (part.empty() || part == ".") {
            continue;
        }
        struct stat found {};
        if (::fstatat(directory.get(), part.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                return because(errno);
            }
            if (own.hold(directory.get())) {
                return because(EBADF);  // a descriptor that is not open
            }
            if (last) {
                place.directory = directory.release();
                place.directoryText = text.empty() ? "." : text;
                place.name = part;
                return {};
            }
            // The directory the file would be made in is named, not the file.
            std::string missing = joined(text, part);
            for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
                if (!rest[i].empty()) {
                    missing = joined(missing, rest[i]);
                }
            }
            return {"cannot make a file in", missing, std::string(": ") + std::strerror(ENOENT)};
        }
        if (S_ISLNK(found.st_mode)) {
            if (++links > mostLinks) {
                return because(ELOOP);
            }
            if (own.hold(directory.get())) {
                if (const std::optional<int> fd = descriptorOf(directory.get(), part)) {
                    if (last) {
                        place.descriptor = *fd;
                        return {};
                    }
                    // An open directory as a part of the path: the kernel goes to it.
                    directory.reset(
                        ::openat(directory.get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
                    if (directory.get() < 0) {
                        return because(errno);
                    }
                    text = joined(text, part);
                    continue;
                }
            }
            struct stat holder {};
            if (::fstat(directory.get(), &holder) != 0) {
                return because(errno);
            }
            if (stickyAndWorldWritable(holder) && found.st_uid != ::geteuid() &&
                found.st_uid != holder.st_uid) {
                return {"another user's symbolic link in the sticky, world-writable directory",
                        text.empty() ? "." : text, " is not followed"};
            }
            char held[PATH_MAX];
            const ssize_t length = ::readlinkat(directory.get(), part.c_str(), held, sizeof held);
            if (length < 0) {
                return because(errno);
            }
            if (static_cast<std::size_t>(length) == sizeof held) {
                return because(ENAMETOOLONG);
            }
            const std::string_view target(held, static_cast<std::size_t>(length));
            std::deque<std::string> parts = componentsOf(target);
            rest.insert(rest.begin(), parts.begin(), parts.end());
            if (target.starts_with('/')) {
                directory.reset(openRoot());
                if (directory.get() < 0) {
                    return because(errno);
                }
                text = "/";
            }
            continue;
        }
        if (last) {
            place.directory = directory.release();
            place.directoryText = text.empty() ? "." : text;
            place.name = part;
            place.exists = true;
            place.status = found;
            return {};
        }
        if (!S_ISDIR(found.st_mode)) {
            return because(ENOTDIR);
        }
        // O_NOFOLLOW: a directory swapped for a link since the look is refused, not followed.
        directory.reset(::openat(directory.get(), part.c_str(), directoryFlags));
        if (directory.get() < 0) {
            return because(errno == ELOOP ? ENOTDIR : errno);
        }
        text = joined(text, part);
    }
    return because(EISDIR);  // not reached: the last component returns above
}

}  // namespace Platform::ResultPath
