// The undo stack of everything the program changes in the terminal and the process's signal
// handling. Each set-up step pushes its undo; the normal end, the error end, an exit from anywhere
// and the fatal-signal path all run the same entries, each at most once, newest first.
#pragma once

namespace Platform::RestoreStack {

struct Step {
    // The full undo, run from ordinary code (may call any library function).
    void (*undo)() = nullptr;
    // What a signal handler may do instead: async-signal-safe calls only (write, tcsetattr).
    // Null: the step has nothing to put back from a handler.
    void (*signalUndo)() = nullptr;
    // Takes the step again after the process was stopped and continued, async-signal-safe.
    void (*signalRedo)() = nullptr;
};

// Registers a step. The first push also arranges for the stack to run at process exit. A full
// stack (more steps than the program ever sets up) runs the undo at once instead of losing it.
void push(const Step& step);

// Runs every undo not yet run, newest first. Safe to call more than once.
void runAll();

// From a fatal-signal handler: runs the signal-safe undo of every step not yet run, newest first,
// and marks them run.
void runAllFromSignal();

// Job control, from signal handlers: gives the terminal back while the process is stopped
// (the steps stay registered) and takes it again on continue, oldest first.
void releaseFromSignal();
void retakeFromSignal();

}  // namespace Platform::RestoreStack
