// The one owner of the terminal's line modes. While the program runs: no echo, no line editing, no
// signal keys, no flow control, one byte at a time; the modes found at start come back at the end
// without dropping typed-ahead input. And the single key read of the error prompt, in whatever mode
// the terminal is at that moment.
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

// Waits for one byte typed at the terminal `fd` and takes it, as it is typed and without echo
// (even in line mode); the modes found come back afterwards. False when nothing could be read.
bool readOneByte(int fd);

}  // namespace Platform::TerminalModes
