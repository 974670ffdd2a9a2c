// The text console: the program's only output device, an 80 x 25 grid of character cells on the
// display, or the bytes of a redirected standard output. Rows and columns count from 1.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "console/PrintEnd.h"
#include "numeric/Types.h"

namespace Console {

// An optional argument of a setting operation: absent, or an integer that must lie in 0..255.
using Argument = std::optional<int>;

// Mode, then colour switch, active page and visual page.
void setScreenMode(std::span<const Argument> arguments);
void setScreenMode(int mode);

// Foreground, then background and border.
void setColor(std::span<const Argument> arguments);
void setColor(int foreground);

// Row, column, then cursor-visible flag, cursor start line and cursor stop line.
void locate(std::span<const Argument> arguments);
void locate(int row, int column);

void printText(std::string_view text, PrintEnd end);
void printSingle(Single value, PrintEnd end);

// The error report's road to the screen, which is the system's console output rather than
// character output: the text goes to the display's teletype at the hardware cursor, in the colour
// characters are drawn with now, and each CR LF in it applies the row rule of a line end to the
// logical cursor, without drawing or scrolling.
void writeSystemOutput(std::string_view text);

// Run-time start-up: records the screen as found, without touching it, and detects redirection.
void startHook();
// Program end: brings back the screen found at start, if the screen was used.
void endHook();

}  // namespace Console
