// The process's signal handling while the program runs: the interrupt request ignored, fatal
// signals that give the terminal back before the process dies, job control that gives it back
// while stopped, and the window-size watch. Handlers only record flags or run the restore stack's
// async-signal-safe steps.
#pragma once

#include <poll.h>
#include <signal.h>

namespace Platform::Signals {

// SIGINT ignored until the end; the previous action comes back with the restore stack.
void ignoreInterrupt();

// SIGPIPE ignored, so that a reader that goes away shows up as a failed write (EPIPE) instead of
// ending the process; the previous action comes back with the restore stack.
void ignoreBrokenPipe();
// Whether SIGPIPE is ignored now (between ignoreBrokenPipe and its undo).
bool brokenPipeIgnored();

// Every signal whose default action ends the process (TERM, HUP, QUIT, USR1, USR2, ALRM, XCPU,
// XFSZ, the crash signals, the real-time signals and the rest): the restore stack's signal-safe
// steps, then the signal again with its default action, so the process still dies by it. INT and
// PIPE (ignored), and the stop, continue, child and window signals keep their own behaviour. A
// signal the process inherited as ignored stays ignored. Installing them again changes nothing.
void installFatalHandlers();

// SIGINT ends the process as SIGTERM does, through the handler of installFatalHandlers (which
// must be installed), unless the process inherited it as ignored (a background job); the previous
// action comes back with the restore stack.
void interruptEndsTheProcess();

// While one lasts, the signals that can end the process from outside (all but the crash signals)
// wait; one that came meanwhile is answered when it ends. Around a step that makes something the
// restore stack must take away, so that no signal can come between the making and the
// registering of its undo.
class EndingDeferred {
public:
    EndingDeferred();
    ~EndingDeferred();
    EndingDeferred(const EndingDeferred&) = delete;
    EndingDeferred& operator=(const EndingDeferred&) = delete;

private:
    sigset_t previous_;
};

// How long the ending of a series (the record being written and synced) may take before a further
// ending signal ends the process at once: only a write that is stuck (a reader that takes nothing,
// a file system that does not answer) lasts that long.
inline constexpr int stuckEndingMilliseconds = 2000;

// A series that can keep what it measured. While held, the ending signals SIGINT, SIGTERM and
// SIGHUP that reach the handler of installFatalHandlers are only noted: the first for the main
// flow to take with endingSignal() and answer with endBy(), every later one, of the same kind or
// another (`timeout` signals the child and then its process group; a closed terminal sends SIGHUP
// twice), held back with it, so that the record of the runs made is still written. Once the
// ending (from the first noted signal, or from beginEnding) has lasted `stuckLimitMilliseconds`,
// a further one ends the process at once as any fatal signal does, which takes away an unfinished
// results file; so does one while not held. Holding anew forgets a signal noted before.
void holdEndingSignals(bool hold, int stuckLimitMilliseconds = stuckEndingMilliseconds);
// The record is being written: the time the ending may take runs from now, unless a noted signal
// started it earlier.
void beginEnding();
// The signal noted while held, or 0.
int endingSignal();
// Ends the process by the signal from ordinary code: the restore stack (which puts its previous
// action back), the late reports, then the signal with its default action.
[[noreturn]] void endBy(int signal);

// SIGTSTP gives the terminal back and stops; SIGCONT (also after SIGSTOP) takes it again and asks
// for a redraw.
void installJobControl();

// SIGWINCH only notes that the window changed.
void installResizeWatch();

// True once after each window change / continue since the last call.
bool takeResize();
bool takeRedraw();

// A wait that a window change or a continue must end, so the display can follow at once. While it
// lasts those two signals are held back and let in only inside its poll: one that arrives between
// a look at the flags and the poll still ends the poll.
class DisplayWake {
public:
    DisplayWake();
    ~DisplayWake();
    DisplayWake(const DisplayWake&) = delete;
    DisplayWake& operator=(const DisplayWake&) = delete;

    // A window change or a continue noted and not yet taken (takeResize / takeRedraw).
    static bool pending();
    // poll(2) (negative timeout: no limit) that a window change or a continue also ends, with -1
    // and EINTR.
    int poll(pollfd* watched, nfds_t count, int timeoutMilliseconds);

private:
    sigset_t previous_;
    sigset_t during_;
};

}  // namespace Platform::Signals
