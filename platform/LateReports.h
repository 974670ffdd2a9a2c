// Text for standard error that must still be readable once the terminal is given back: a report
// written while the program's screen is shown (leaving that screen wipes it) and the note that
// names why the display could not be set up; and the line of the program's screen that a small
// terminal could not show. The process's end writes it after the terminal is back, so it lands on
// the normal screen.
#pragma once

#include <cstddef>

namespace Platform::LateReports {

// Keeps the bytes (a fixed store: what does not fit is dropped, the start of a report kept).
void keep(const char* bytes, std::size_t count);

// Keeps a line that must be seen on the terminal open on `fd` once it is given back: the last line
// of a program screen the terminal was too small to show whole. A later line replaces it.
void keepForTerminal(int fd, const char* bytes, std::size_t count);

// Writes what is kept and forgets it: the terminal's line to its terminal, then the reports to
// `fd`. Async-signal-safe, so the fatal-signal path can use it after giving the terminal back.
void writeTo(int fd);

}  // namespace Platform::LateReports
