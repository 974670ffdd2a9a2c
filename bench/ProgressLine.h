// The progress line of repeated runs on standard error: each line is written over the last, cut to
// the terminal's width less one column so that it never wraps, and cleared at the end. The width is
// read at every line, so a terminal resized during the runs is followed, and the cursor is left at
// the line's start, so that a terminal narrowed under a line wider than it leaves nothing of it
// behind.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace RepeatedRuns {

class ProgressLine {
public:
    using Write = std::function<void(const std::string& bytes)>;
    // The terminal's columns now; 0 when unknown, and the line is then not cut.
    using Columns = std::function<std::size_t()>;

    // On standard error, its width from the terminal standard error is open on.
    ProgressLine();
    ProgressLine(Write write, Columns columns);

    // Writes `text` (one line of printable ASCII) over the line shown before, and goes back to its
    // start.
    void show(const std::string& text);
    // Blanks the line shown and leaves the cursor at its start; nothing when none is shown.
    void clear();

private:
    // The most characters a line may have now: one column less than the terminal, so that the
    // cursor after the last one stays on the row (a terminal wraps a line that fills the row).
    std::size_t room() const;
    // The bytes that blank the `length` characters after the first ones of the line shown, which
    // were `shown_` characters long; the cursor is on the line's first row, after its first
    // `length` characters.
    std::string blankRest(std::size_t length, std::size_t room) const;

    Write write_;
    Columns columns_;
    std::size_t shown_ = 0;  // the characters on the row now
};

}  // namespace RepeatedRuns
