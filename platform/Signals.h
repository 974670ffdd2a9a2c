// The process's signal handling while the program runs: the interrupt request ignored, fatal
// signals that give the terminal back before the process dies, job control that gives it back
// while stopped, and the window-size watch. Handlers only record flags or run the restore stack's
// async-signal-safe steps.
#pragma once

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
// signal the process inherited as ignored stays ignored.
void installFatalHandlers();

// SIGTSTP gives the terminal back and stops; SIGCONT (also after SIGSTOP) takes it again and asks
// for a redraw.
void installJobControl();

// SIGWINCH only notes that the window changed.
void installResizeWatch();

// True once after each window change / continue since the last call.
bool takeResize();
bool takeRedraw();

}  // namespace Platform::Signals
