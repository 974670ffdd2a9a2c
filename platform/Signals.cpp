// The handlers and their installation. Every installed action registers its own undo, so the
// previous actions come back with the rest of the restore stack.
#include "platform/Signals.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/LateReports.h"
#include "platform/RestoreStack.h"

namespace Platform::Signals {

namespace {

volatile std::sig_atomic_t resizePending = 0;
volatile std::sig_atomic_t redrawPending = 0;
volatile std::sig_atomic_t endingHeld = 0;
volatile std::sig_atomic_t endingNoted = 0;
// The ending's start in milliseconds after holdingSince, plus one; 0 while it has not begun. Kept
// in a sig_atomic_t, which every host reads and writes whole, unlike a 64-bit count on some.
volatile std::sig_atomic_t endingBegan = 0;
timespec holdingSince{};
int stuckLimit = stuckEndingMilliseconds;

// Signals whose default action does not end the process (they stop it, continue it or do nothing),
// the two the program handles by design (the interrupt is ignored, a closed pipe shows up as a
// failed write), and the two no handler can catch. Every other signal, the real-time ones
// included, ends the process by default and so gets the handler that gives the terminal back.
bool endsTheProcess(int signal) {
    switch (signal) {
    case SIGINT:
    case SIGPIPE:
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
        return false;
    default:
        return true;
    }
}

constexpr int signalLimit = _NSIG;

// The actions found before each installation, put back by the undo steps.
struct sigaction previousInterrupt {};
struct sigaction previousBrokenPipe {};
bool brokenPipeIsIgnored = false;
struct sigaction previousFatal[signalLimit] {};
bool fatalInstalled[signalLimit] = {};
bool fatalHandlersInstalled = false;
struct sigaction previousInterruptEnding {};
bool interruptEnds = false;
struct sigaction previousStop {
}, previousContinue{}, previousResize{};
bool jobControlInstalled = false;
bool resizeWatchInstalled = false;

void setDefaultAndRaise(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

bool mayBeHeld(int signal) { return signal == SIGINT || signal == SIGTERM || signal == SIGHUP; }

// Milliseconds since holding began, plus one (never 0); async-signal-safe.
std::sig_atomic_t holdingMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long long milliseconds = (now.tv_sec - holdingSince.tv_sec) * 1000LL +
                                   (now.tv_nsec - holdingSince.tv_nsec) / 1'000'000;
    return static_cast<std::sig_atomic_t>(milliseconds < 0 ? 1 : milliseconds + 1);
}

void beginEndingNow() {
    if (endingBegan == 0) {
        endingBegan = holdingMilliseconds();
    }
}

bool endingStuck() { return endingBegan != 0 && holdingMilliseconds() - endingBegan >= stuckLimit; }

void onFatal(int signal) {
    if (endingHeld != 0 && mayBeHeld(signal) && !endingStuck()) {
        if (endingNoted == 0) {
            endingNoted = signal;
        }
        beginEndingNow();
        return;
    }
    RestoreStack::runAllFromSignal();
    LateReports::writeTo(STDERR_FILENO);
    setDefaultAndRaise(signal);
}

void onStop(int);

void installStopHandler() {
    struct sigaction action {};
    action.sa_handler = &onStop;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, nullptr);
}

void onStop(int) {
    const int savedErrno = errno;
    RestoreStack::releaseFromSignal();
    setDefaultAndRaise(SIGTSTP);
    // Here again after SIGCONT, or at once when the stop was discarded (an orphaned process
    // group). In the first case the SIGCONT handler, held back by this handler's mask, takes the
    // terminal as soon as we return; in the second nobody else will.
    installStopHandler();
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) != 0 || sigismember(&pending, SIGCONT) != 1) {
        RestoreStack::retakeFromSignal();
        redrawPending = 1;
    }
    errno = savedErrno;
}

void onContinue(int) {
    const int savedErrno = errno;
    RestoreStack::retakeFromSignal();
    redrawPending = 1;
    errno = savedErrno;
}

void onResize(int) { resizePending = 1; }

void putInterruptBack() { sigaction(SIGINT, &previousInterrupt, nullptr); }

void putBrokenPipeBack() {
    sigaction(SIGPIPE, &previousBrokenPipe, nullptr);
    brokenPipeIsIgnored = previousBrokenPipe.sa_handler == SIG_IGN;
}

void putFatalBack() {
    for (int signal = 1; signal < signalLimit; ++signal) {
        if (fatalInstalled[signal]) {
            sigaction(signal, &previousFatal[signal], nullptr);
            fatalInstalled[signal] = false;
        }
    }
    fatalHandlersInstalled = false;
}

void putInterruptEndingBack() {
    sigaction(SIGINT, &previousInterruptEnding, nullptr);
    interruptEnds = false;
}

// The signals a fault of the process itself raises: held back, the kernel would end the process
// without a handler at all.
bool raisedByAFault(int signal) {
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGTRAP:
    case SIGSYS:
    case SIGABRT:
        return true;
    default:
        return false;
    }
}

void putJobControlBack() {
    sigaction(SIGTSTP, &previousStop, nullptr);
    sigaction(SIGCONT, &previousContinue, nullptr);
    jobControlInstalled = false;
}

void putResizeBack() {
    sigaction(SIGWINCH, &previousResize, nullptr);
    resizeWatchInstalled = false;
}

}  // namespace

void ignoreInterrupt() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGINT, &action, &previousInterrupt) == 0) {
        RestoreStack::push({&putInterruptBack, nullptr, nullptr});
    }
}

void ignoreBrokenPipe() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGPIPE, &action, &previousBrokenPipe) == 0) {
        brokenPipeIsIgnored = true;
        RestoreStack::push({&putBrokenPipeBack, nullptr, nullptr});
    }
}

bool brokenPipeIgnored() { return brokenPipeIsIgnored; }

void installFatalHandlers() {
    if (fatalHandlersInstalled) {
        return;
    }
    fatalHandlersInstalled = true;
    struct sigaction action {};
    action.sa_handler = &onFatal;
    sigfillset(&action.sa_mask);
    for (int signal = 1; signal < signalLimit; ++signal) {
        if (!endsTheProcess(signal)) {
            continue;
        }
        struct sigaction found {};
        // The C library keeps two real-time signals for itself and refuses them here.
        if (sigaction(signal, nullptr, &found) != 0 || found.sa_handler == SIG_IGN) {
            continue;  // nohup and its kin: the caller wants this signal ignored
        }
        if (sigaction(signal, &action, &previousFatal[signal]) == 0) {
            fatalInstalled[signal] = true;
        }
    }
    RestoreStack::push({&putFatalBack, nullptr, nullptr});
}

void interruptEndsTheProcess() {
    struct sigaction found {};
    if (interruptEnds || !fatalHandlersInstalled || sigaction(SIGINT, nullptr, &found) != 0 ||
        found.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = &onFatal;
    sigfillset(&action.sa_mask);
    if (sigaction(SIGINT, &action, &previousInterruptEnding) == 0) {
        interruptEnds = true;
        RestoreStack::push({&putInterruptEndingBack, nullptr, nullptr});
    }
}

EndingDeferred::EndingDeferred() {
    sigset_t deferred;
    sigfillset(&deferred);
    for (int signal = 1; signal < signalLimit; ++signal) {
        if (raisedByAFault(signal)) {
            sigdelset(&deferred, signal);
        }
    }
    pthread_sigmask(SIG_BLOCK, &deferred, &previous_);
}

EndingDeferred::~EndingDeferred() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void holdEndingSignals(bool hold, int stuckLimitMilliseconds) {
    if (!hold) {
        endingHeld = 0;
        return;
    }
    endingHeld = 0;
    endingNoted = 0;
    endingBegan = 0;
    stuckLimit = stuckLimitMilliseconds;
    ::clock_gettime(CLOCK_MONOTONIC, &holdingSince);
    endingHeld = 1;
}

void beginEnding() {
    if (endingHeld != 0) {
        beginEndingNow();
    }
}

int endingSignal() { return endingNoted; }

void endBy(int signal) {
    endingHeld = 0;
    RestoreStack::runAll();
    LateReports::writeTo(STDERR_FILENO);
    setDefaultAndRaise(signal);
    // A signal whose default action does not end the process (none comes here) ends it all the
    // same.
    ::_exit(128 + signal);
}

void installJobControl() {
    struct sigaction found {};
    sigaction(SIGTSTP, nullptr, &found);
    if (jobControlInstalled || found.sa_handler == SIG_IGN) {
        return;
    }
    jobControlInstalled = true;
    sigaction(SIGTSTP, nullptr, &previousStop);
    installStopHandler();
    struct sigaction action {};
    action.sa_handler = &onContinue;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &action, &previousContinue);
    RestoreStack::push({&putJobControlBack, nullptr, nullptr});
}

void installResizeWatch() {
    if (resizeWatchInstalled) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = &onResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGWINCH, &action, &previousResize) == 0) {
        resizeWatchInstalled = true;
        RestoreStack::push({&putResizeBack, nullptr, nullptr});
    }
}

bool takeResize() {
    if (resizePending == 0) {
        return false;
    }
    resizePending = 0;
    return true;
}

bool takeRedraw() {
    if (redrawPending == 0) {
        return false;
    }
    redrawPending = 0;
    return true;
}

DisplayWake::DisplayWake() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGWINCH);
    sigaddset(&held, SIGCONT);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
    during_ = previous_;
    sigdelset(&during_, SIGWINCH);
    sigdelset(&during_, SIGCONT);
}

DisplayWake::~DisplayWake() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

bool DisplayWake::pending() { return resizePending != 0 || redrawPending != 0; }

int DisplayWake::poll(pollfd* watched, nfds_t count, int timeoutMilliseconds) {
    timespec limit{};
    limit.tv_sec = timeoutMilliseconds / 1000;
    limit.tv_nsec = static_cast<long>(timeoutMilliseconds % 1000) * 1'000'000;
    return ::ppoll(watched, count, timeoutMilliseconds < 0 ? nullptr : &limit, &during_);
}

}  // namespace Platform::Signals
