// The progress line: a carriage return, the text cut to the room there is, and blanks over what
// is left of the line before.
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

void ProgressLine::show(const std::string& text) {
    const std::size_t room = this->room();
    const std::size_t length = std::min(text.size(), room);
    std::string line = "\r" + text.substr(0, length);
    // After a narrowing the row holds at most `room` of the old characters.
    const std::size_t old = std::min(shown_, room);
    if (length < old) {
        line.append(old - length, ' ');
    }
    shown_ = length;
    write_(line);
}

void ProgressLine::clear() {
    const std::size_t blanks = std::min(shown_, room());
    if (shown_ > 0) {
        write_("\r" + std::string(blanks, ' ') + "\r");
        shown_ = 0;
    }
}

}  // namespace RepeatedRuns
