// The Linux process adapter: isatty for the console test, a buffered write(2) loop for standard
// output, direct writes for standard error, std::exit for the end.
#include "platform/LinuxProcess.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/LateReports.h"
#include "platform/ProgramScreen.h"
#include "platform/RestoreStack.h"
#include "platform/Signals.h"
#include "platform/WriteLoop.h"

namespace Platform {

void openClosedStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free descriptor is this one: those below it are open by now.
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

bool writeAll(int fd, const char* bytes, std::size_t count) {
    if (Signals::brokenPipeIgnored()) {
        return writeLoop(fd, bytes, count);
    }
    // Before the start-up and after the restore stack has put SIGPIPE back (the last writes of the
    // end), a reader that went away must still show up as a failed write and not end the process:
    // SIGPIPE is held back for the write, and the one it raised taken away.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
    const bool written = writeLoop(fd, bytes, count);
    if (!written && errno == EPIPE && sigismember(&previous, SIGPIPE) == 0) {
        const int savedErrno = errno;
        const timespec noWait{0, 0};
        while (sigtimedwait(&brokenPipe, nullptr, &noWait) < 0 && errno == EINTR) {
        }
        errno = savedErrno;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return written;
}

LinuxProcess::LinuxProcess(int inputFd, int outputFd, int errorFd)
    : inputFd_(inputFd), outputFd_(outputFd), errorFd_(errorFd) {}

bool LinuxProcess::standardInputIsConsole() { return ::isatty(inputFd_) == 1; }

bool LinuxProcess::standardOutputIsConsole() { return ::isatty(outputFd_) == 1; }

bool LinuxProcess::writeOutput(const char* bytes, std::size_t count) {
    while (count > 0 && !failed_) {
        if (used_ == buffer_.size() && !flushOutput()) {
            break;
        }
        const std::size_t room = buffer_.size() - used_;
        const std::size_t take = count < room ? count : room;
        std::memcpy(buffer_.data() + used_, bytes, take);
        used_ += take;
        bytes += take;
        count -= take;
    }
    return !failed_;
}

bool LinuxProcess::flushOutput() {
    if (failed_) {
        return false;
    }
    if (used_ > 0) {
        const bool ok = writeAll(outputFd_, buffer_.data(), used_);
        used_ = 0;
        if (!ok) {
            // Once a write has failed nothing more goes out: later bytes would leave a gap in the
            // output that no reader could see.
            failed_ = true;
            return false;
        }
    }
    return true;
}

void LinuxProcess::writeError(const char* bytes, std::size_t count) {
    // On the terminal that shows the program's screen the text would be drawn over that screen
    // and wiped with it a moment later: it waits until the terminal is given back.
    if (programScreenShownOn(errorFd_)) {
        LateReports::keep(bytes, count);
        return;
    }
    static_cast<void>(writeAll(errorFd_, bytes, count));
}

void LinuxProcess::exit(int status) {
    static_cast<void>(flushOutput());
    RestoreStack::runAll();
    LateReports::writeTo(errorFd_);
    std::exit(status);
}

}  // namespace Platform
