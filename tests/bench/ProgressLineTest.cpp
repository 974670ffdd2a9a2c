// The progress line of repeated runs on a terminal of scripted widths: cut to one column less than
// the terminal, the width read at every line, blanked whole at the end, and nothing of a wider line
// left when the terminal narrows under it, whether the terminal wraps its rows anew or cuts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "bench/ProgressLine.h"

namespace {

// A terminal as the bytes of a progress line leave it: '\r' goes to the first column of the row,
// "\e[J" erases from the cursor to the end of the screen, every other byte fills a cell and moves
// right; a byte that finds the cursor past the last column wraps to the next row. No columns (0)
// is a row without end. Narrowed, a terminal that reflows wraps the rows' text anew and keeps the
// cursor at its place in the text (tmux, VTE); one that does not cuts every row (xterm).
struct Terminal {
    std::size_t columns = 80;
    bool reflows = true;
    std::vector<std::string> rows{""};
    std::size_t row = 0;
    std::size_t column = 0;
    bool wrapped = false;

    void take(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == '\r') {
                column = 0;
            } else if (bytes.compare(i, 3, "\x1b[J") == 0) {
                rows[row].resize(std::min(rows[row].size(), column));
                rows.resize(row + 1);
                i += 2;
            } else {
                ASSERT_TRUE(c >= ' ' && c <= '~') << "an unexpected byte " << int(c);
                if (columns != 0 && column >= columns) {
                    wrapped = true;
                    ++row;
                    column = 0;
                    rows.resize(std::max(rows.size(), row + 1));
                }
                std::string& cells = rows[row];
                if (cells.size() <= column) {
                    cells.resize(column + 1, ' ');
                }
                cells[column++] = c;
            }
        }
    }

    void narrow(std::size_t to) {
        if (reflows) {
            std::string text;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                text += rows[r];
                if (r + 1 < rows.size()) {
                    text.resize(columns * (r + 1), ' ');
                }
            }
            const std::size_t at = row * columns + column;
            rows.clear();
            for (std::size_t start = 0; start < std::max<std::size_t>(text.size(), 1);
                 start += to) {
                rows.push_back(text.substr(start, to));
            }
            row = at / to;
            column = at % to;
            rows.resize(std::max(rows.size(), row + 1));
        } else {
            for (std::string& cells : rows) {
                cells.resize(std::min(cells.size(), to));
            }
            column = std::min(column, to - 1);
        }
        columns = to;
    }

    // The rows with text, trailing blanks dropped.
    std::vector<std::string> text() const {
        std::vector<std::string> out;
        for (const std::string& cells : rows) {
            out.push_back(cells.substr(0, cells.find_last_not_of(' ') + 1));
        }
        while (!out.empty() && out.back().empty()) {
            out.pop_back();
        }
        return out;
    }
};

const std::string firstLine = "velkra: run 1 of 3";
const std::string laterLine = "velkra: run 2 of 3, median so far 0.5900 s";
const std::string lastLine = "velkra: run 3 of 3, median so far 0.6100 s";

using Rows = std::vector<std::string>;

struct Fixture {
    Terminal terminal;
    std::vector<std::string> writes;
    RepeatedRuns::ProgressLine line{[this](const std::string& bytes) {
                                        writes.push_back(bytes);
                                        terminal.take(bytes);
                                    },
                                    [this] { return terminal.columns; }};
};

TEST(ProgressLine, IsCutToOneColumnLessThanTheTerminalAndWaitsAtItsStart) {
    for (const std::size_t columns : {30u, 20u}) {
        SCOPED_TRACE(columns);
        Fixture f;
        f.terminal.columns = columns;
        f.line.show(firstLine);
        EXPECT_EQ(f.terminal.text(), Rows{firstLine.substr(0, columns - 1)});
        f.line.show(laterLine);
        EXPECT_EQ(f.writes.back(), "\r" + laterLine.substr(0, columns - 1) + "\r");
        EXPECT_EQ(f.terminal.column, 0u);
        f.line.clear();
        EXPECT_FALSE(f.terminal.wrapped);
        EXPECT_EQ(f.terminal.text(), Rows{});
        EXPECT_EQ(f.terminal.column, 0u);
    }
}

// A terminal narrowed under a line wider than it: a terminal that wraps the old line over several
// rows gets all of them cleared, one that cuts it loses nothing above it, and the new line stands
// alone on one row. Widened again, more of the line shows.
TEST(ProgressLine, ANarrowedTerminalKeepsNothingOfTheWiderLine) {
    for (const bool reflows : {true, false}) {
        SCOPED_TRACE(reflows ? "reflows" : "cuts");
        Fixture f;
        f.terminal.reflows = reflows;
        f.line.show(laterLine);
        f.terminal.narrow(30);
        f.line.show(lastLine);
        EXPECT_EQ(f.terminal.text(), Rows{lastLine.substr(0, 29)});
        EXPECT_EQ(f.terminal.row, 0u);
        EXPECT_EQ(f.terminal.column, 0u);
        EXPECT_FALSE(f.terminal.wrapped);

        f.terminal.narrow(12);
        f.line.clear();
        EXPECT_EQ(f.terminal.text(), Rows{});
        EXPECT_EQ(f.terminal.column, 0u);

        f.line.show(firstLine);
        f.terminal.narrow(80);  // (a reflowing terminal keeps the rows as they are: one row)
        f.line.show(laterLine);
        EXPECT_EQ(f.terminal.text(), Rows{laterLine});
        EXPECT_FALSE(f.terminal.wrapped);
    }
}

// A terminal whose width does not change gets no escape sequence: carriage returns, the text and
// blanks over the rest of a longer line before it. Nor does one that does not say its width,
// where nothing is cut.
TEST(ProgressLine, ShortLinesBlankTheRestOfTheLongerOneAndAnUnknownWidthCutsNothing) {
    for (const std::size_t columns : {80u, 0u}) {
        SCOPED_TRACE(columns);
        Fixture f;
        f.terminal.columns = columns;
        f.line.show(laterLine);
        EXPECT_EQ(f.writes.back(), "\r" + laterLine + "\r");
        f.line.show(firstLine);
        EXPECT_EQ(f.writes.back(),
                  "\r" + firstLine + std::string(laterLine.size() - firstLine.size(), ' ') + "\r");
        EXPECT_EQ(f.terminal.text(), Rows{firstLine});
        f.line.clear();
        EXPECT_EQ(f.writes.back(), "\r" + std::string(firstLine.size(), ' ') + "\r");
        // Nothing shown, nothing to clear.
        f.line.clear();
        EXPECT_EQ(f.writes.size(), 3u);
    }
}

}  // namespace
