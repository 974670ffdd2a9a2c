// The process's hold on its terminal as the run-time's break handling needs it: taken at start-up
// (the break request ignored, signal keys, echo, line editing and flow control off, the terminal
// given back before any signal ends the process, job control and window changes followed) and
// given back at the end, together with everything else the program changed in the terminal, its
// screen included.
#pragma once

namespace Platform {

class TerminalControl {
public:
    virtual ~TerminalControl() = default;

    virtual void takeForRun() = 0;
    // Gives everything back, newest first; safe to call more than once.
    virtual void giveBack() = 0;
};

}  // namespace Platform
