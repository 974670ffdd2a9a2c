// The progress line: a carriage return, the text cut to the room there is, blanks over what is
// left of the line before, and a carriage return again.
//
// The cursor waits at the line's start, not after its end, because of what a terminal does to a
// line when it narrows under it. tmux, VTE, Konsole and kitty wrap the line anew over several rows
// and keep the cursor where it was in the text; xterm and the Linux console cut the row. From the
// end of the text a carriage return would go back to the start of the last of the new rows only,
// and the rows above it would stay as debris; going up a counted number of rows first would, on a
// terminal that cuts, erase rows of someone else's output instead. From the start of the text both
// kinds of terminal leave the cursor on the first row of the old line, and clearing from there to
// the end of the screen takes every row the old line may now hold, and nothing above it.
#include "bench/ProgressLine.h"

#include <unistd.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/Platform.h"
#include "platform/TerminalWidth.h"

namespace RepeatedRuns {

ProgressLine::ProgressLine()
    : ProgressLine(
          [](const std::string& bytes) {
              Platform::process().writeError(bytes.data(), bytes.size());
          },
          [] { return Platform::terminalColumns(STDERR_FILENO); }) {}

ProgressLine::ProgressLine(Write write, Columns columns)
    : write_(std::move(write)), columns_(std::move(columns)) {}

std::size_t ProgressLine::room() const {
    const std::size_t columns = columns_();
    return columns == 0 ? std::numeric_limits<std::size_t>::max() : columns - 1;
}

std::string ProgressLine::blankRest(std::size_t length, std::size_t room) const {
    if (shown_ > room) {
        // Written when the terminal was wider: the old line may now wrap over the rows below
        // (ED 0, erase below, as every terminal that reports its width knows it).
        return "\x1b[J";
    }
    return std::string(shown_ > length ? shown_ - length : 0, ' ');
}

void ProgressLine::show(const std::string& text) {
    const std::size_t room = this->room();
    const std::size_t length = std::min(text.size(), room);
    write_("\r" + text.substr(0, length) + blankRest(length, room) + "\r");
    shown_ = length;
}

void ProgressLine::clear() {
    if (shown_ > 0) {
        write_("\r" + blankRest(0, room()) + "\r");
        shown_ = 0;
    }
}

}  // namespace RepeatedRuns
