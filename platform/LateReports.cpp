// A fixed buffer and a write(2) loop: no allocation, so a signal handler may write it out.
#include "platform/LateReports.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace Platform::LateReports {

namespace {

constexpr std::size_t capacity = 4096;
char store[capacity];
std::atomic<std::size_t> used{0};

}  // namespace

void keep(const char* bytes, std::size_t count) {
    const std::size_t at = used.load();
    const std::size_t take = count < capacity - at ? count : capacity - at;
    std::memcpy(store + at, bytes, take);
    used.store(at + take);
}

void writeTo(int fd) {
    const std::size_t length = used.exchange(0);
    const int savedErrno = errno;
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, store + done, length - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    errno = savedErrno;
}

void clear() { used.store(0); }

}  // namespace Platform::LateReports
