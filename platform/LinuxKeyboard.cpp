// The input queue of the terminal observed without being consumed: FIONREAD counts the waiting
// bytes, poll() waits for the first one. A queue that already holds typed-ahead bytes keeps poll()
// ready, so then the wait looks again every 20 ms instead.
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

#include <cerrno>
#include <ctime>

#include "platform/TerminalModes.h"

namespace Platform {

namespace {

constexpr int typeaheadRecheckMilliseconds = 20;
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
    for (;;) {
        const std::size_t pending = pendingBytes();
        if (pending > baseline) {
            return true;
        }
        int remaining = -1;
        if (timeoutMilliseconds >= 0) {
            const long long left = deadline - monotonicMilliseconds();
            if (left <= 0) {
                return false;
            }
            remaining = static_cast<int>(left);
        }
        if (pending == 0) {
            pollfd watch{fd_, POLLIN, 0};
            const int ready = poll(&watch, 1, remaining);
            if (ready < 0 && errno == EINTR) {
                return pendingBytes() > baseline;
            }
            if (ready > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
                pendingBytes() <= baseline) {
                hungUp_ = true;  // the terminal went away: no key will ever come
                return false;
            }
        } else {
            int nap = typeaheadRecheckMilliseconds;
            if (remaining >= 0 && remaining < nap) {
                nap = remaining;
            }
            sleepMilliseconds(nap);
        }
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
