// The input queue of the terminal observed without being consumed: FIONREAD counts the waiting
// bytes, poll() waits for the first one. A wait on an empty queue blocks in poll() with no time
// limit; only a byte, a hang-up, a window change or a continue wakes it. A queue that already
// holds typed-ahead bytes keeps poll() ready, and the kernel has no way to tell when such a queue
// grows, so then the wait looks at the count again, soon at first and less often the longer
// nothing changes, but never more than a fifth of a second apart.
//
// The line discipline holds at most 4095 bytes of input (its buffer is 4096). A paste longer than
// that leaves the queue full, the rest waiting in the terminal's own buffer, and then no key can
// enter: the queue never grows and a wait would never end. Making room reads the oldest bytes
// away in small chunks; each read lets the waiting rest flow in, and once the queue stays below
// full everything typed so far is in and the next key has room.
#include "platform/LinuxKeyboard.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/Signals.h"
#include "platform/TerminalModes.h"

namespace Platform {

namespace {

// The looks at a queue with typed-ahead bytes: the first after 50 ms, each pause twice the one
// before, up to 200 ms, so a new key is seen within a fifth of a second.
constexpr int firstLookMilliseconds = 50;
constexpr int longestLookMilliseconds = 200;
constexpr std::size_t fullQueue = 4095;
constexpr std::size_t dropChunk = 128;
// How long the rest of a paste may take to flow in after a read (it takes microseconds).
constexpr int refillMilliseconds = 20;

long long monotonicMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

void sleepMilliseconds(int milliseconds) {
    timespec span{};
    span.tv_sec = milliseconds / 1000;
    span.tv_nsec = static_cast<long>(milliseconds % 1000) * 1'000'000;
    nanosleep(&span, nullptr);  // an interruption just ends this round early
}

}  // namespace

LinuxKeyboard::LinuxKeyboard() : fd_(TerminalModes::controllingTerminal()) {}

LinuxKeyboard::LinuxKeyboard(int terminalDescriptor) : fd_(terminalDescriptor) {}

bool LinuxKeyboard::present() { return fd_ >= 0 && !hungUp_; }

std::size_t LinuxKeyboard::pendingBytes() {
    int count = 0;
    if (fd_ < 0 || ioctl(fd_, FIONREAD, &count) != 0 || count < 0) {
        return 0;
    }
    return static_cast<std::size_t>(count);
}

bool LinuxKeyboard::waitForMoreThan(std::size_t baseline, int timeoutMilliseconds) {
    if (!present()) {
        return false;
    }
    const long long deadline = monotonicMilliseconds() + timeoutMilliseconds;
    Signals::DisplayWake wake;
    int pause = firstLookMilliseconds;
    // poll() said readable but the count did not grow (a terminal left in line mode, say): poll()
    // would say so again at once, so the wait looks at the count instead.
    bool readableWithoutGrowth = false;
    for (;;) {
        const std::size_t pending = pendingBytes();
        if (pending > baseline) {
            return true;
        }
        if (pending < baseline || Signals::DisplayWake::pending()) {
            return false;  // read away by another reader, or the display must follow: the caller looks
        }
        int limit = -1;
        if (timeoutMilliseconds >= 0) {
            const long long left = deadline - monotonicMilliseconds();
            if (left <= 0) {
                return false;
            }
            limit = static_cast<int>(left);
        }
        const bool looking = pending > 0 || readableWithoutGrowth;
        // While looking, poll() watches for a hang-up alone (reported whatever is asked for).
        pollfd watch{fd_, looking ? short{0} : short{POLLIN}, 0};
        if (looking) {
            limit = limit < 0 ? pause : std::min(limit, pause);
            pause = std::min(2 * pause, longestLookMilliseconds);
        }
        const int ready = wake.poll(&watch, 1, limit);
        if (ready < 0) {
            return errno == EINTR && pendingBytes() > baseline;
        }
        if (ready > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
            pendingBytes() <= baseline) {
            hungUp_ = true;  // the terminal went away: no key will ever come
            return false;
        }
        readableWithoutGrowth = ready > 0 && !looking;
    }
}

std::size_t LinuxKeyboard::makeRoomForKey() {
    std::size_t pending = pendingBytes();
    while (present() && pending >= fullQueue) {
        unsigned char dropped[dropChunk];
        const ssize_t n = read(fd_, dropped, sizeof dropped);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        // Wait until the queue is full again (more of the paste came in) or the deadline says the
        // paste is all in.
        const long long deadline = monotonicMilliseconds() + refillMilliseconds;
        do {
            pending = pendingBytes();
            if (pending >= fullQueue) {
                break;
            }
            sleepMilliseconds(1);
        } while (monotonicMilliseconds() < deadline);
    }
    return pending;
}

void LinuxKeyboard::discardPending() {
    if (fd_ >= 0) {
        tcflush(fd_, TCIFLUSH);
    }
}

void LinuxKeyboard::readKey() {
    if (fd_ >= 0) {
        static_cast<void>(TerminalModes::readOneByte(fd_));
    }
}

}  // namespace Platform
