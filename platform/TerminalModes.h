// The controlling terminal's line modes while the program runs: no echo, no line editing, no
// signal keys, no flow control, one byte at a time. The modes found at start come back at the end
// without dropping typed-ahead input.
#pragma once

#include <termios.h>

namespace Platform::TerminalModes {

// The run mode derived from the modes found at start.
termios runMode(const termios& found);

// Opens the controlling terminal (once) and returns its descriptor; -1 when the process has none.
int controllingTerminal();

// Saves the terminal's modes, sets the run mode and registers the undo on the restore stack.
// False (and nothing changed) when there is no controlling terminal or it refuses the modes.
bool enterRunMode();

}  // namespace Platform::TerminalModes
