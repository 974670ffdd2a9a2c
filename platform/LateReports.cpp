// A fixed buffer and the one write loop: no allocation, so a signal handler may write it out.
#include "platform/LateReports.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/LateReportsInternal.h"
#include "platform/WriteLoop.h"

namespace Platform::LateReports {

namespace detail {

std::atomic<std::size_t> used{0};
std::atomic<std::size_t> terminalLineUsed{0};

}  // namespace detail

namespace {

using detail::terminalLineUsed;
using detail::used;

constexpr std::size_t capacity = 4096;
char store[capacity];

// A screen row as UTF-8 (up to 3 bytes a cell) and its line end.
constexpr std::size_t lineCapacity = 512;
char terminalLine[lineCapacity];
std::atomic<int> terminalLineFd{-1};

}  // namespace

void keepForTerminal(int fd, const char* bytes, std::size_t count) {
    terminalLineUsed.store(0);
    const std::size_t take = count < lineCapacity ? count : lineCapacity;
    std::memcpy(terminalLine, bytes, take);
    terminalLineFd.store(fd);
    terminalLineUsed.store(take);
}

void keep(const char* bytes, std::size_t count) {
    const std::size_t at = used.load();
    const std::size_t take = count < capacity - at ? count : capacity - at;
    std::memcpy(store + at, bytes, take);
    used.store(at + take);
}

void writeTo(int fd) {
    const int savedErrno = errno;
    const std::size_t lineLength = terminalLineUsed.exchange(0);
    if (lineLength > 0) {
        static_cast<void>(writeLoop(terminalLineFd.load(), terminalLine, lineLength));
    }
    const std::size_t length = used.exchange(0);
    static_cast<void>(writeLoop(fd, store, length));
    errno = savedErrno;
}

}  // namespace Platform::LateReports
