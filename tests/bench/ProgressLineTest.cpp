// The progress line of repeated runs on a terminal of scripted widths: cut to one column less than
// the terminal, the width read at every line, and blanked whole at the end.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench/ProgressLine.h"

namespace {

// A terminal row as the bytes of a progress line leave it: '\r' goes to the first column, every
// other byte fills a cell and moves right; a byte that finds the cursor past the last column wraps
// to a new row. No columns (0) is a row without end.
struct Row {
    std::size_t columns = 80;
    std::string cells;
    std::size_t cursor = 0;
    bool wrapped = false;

    void take(const std::string& bytes) {
        for (const char c : bytes) {
            if (c == '\r') {
                cursor = 0;
                continue;
            }
            if (columns != 0 && cursor >= columns) {
                wrapped = true;
                cursor = 0;
                cells.clear();
            }
            if (cells.size() <= cursor) {
                cells.resize(cursor + 1, ' ');
            }
            cells[cursor++] = c;
        }
    }
    std::string text() const { return cells.substr(0, cells.find_last_not_of(' ') + 1); }
};

const std::string firstLine = "velkra: run 1 of 3";
const std::string laterLine = "velkra: run 2 of 3, median so far 0.5900 s";

struct Fixture {
    Row row;
    std::vector<std::string> writes;
    RepeatedRuns::ProgressLine line{[this](const std::string& bytes) {
                                        writes.push_back(bytes);
                                        row.take(bytes);
                                    },
                                    [this] { return row.columns; }};
};

TEST(ProgressLine, IsCutToOneColumnLessThanTheTerminal) {
    for (const std::size_t columns : {30u, 20u}) {
        Fixture f;
        f.row.columns = columns;
        f.line.show(firstLine);
        EXPECT_EQ(f.row.text(), firstLine.substr(0, columns - 1));
        f.line.show(laterLine);
        EXPECT_EQ(f.writes.back(), "\r" + laterLine.substr(0, columns - 1)) << columns;
        EXPECT_EQ(f.row.cursor, columns - 1);
        f.line.clear();
        EXPECT_FALSE(f.row.wrapped) << columns;
        EXPECT_EQ(f.row.text(), "") << columns;
        EXPECT_EQ(f.row.cursor, 0u);
    }
}

TEST(ProgressLine, FollowsTheTerminalWhenItIsResized) {
    Fixture f;
    f.row.columns = 30;
    f.line.show(laterLine);
    // Narrowed: the line is cut to the new width, and so are the blanks over the old one.
    f.row.columns = 20;
    f.row.cells.resize(20);
    f.line.show(firstLine);
    EXPECT_EQ(f.writes.back(), "\r" + firstLine + " ");
    EXPECT_EQ(f.row.text(), firstLine);
    // Widened again: more of the line is shown.
    f.row.columns = 30;
    f.line.show(laterLine);
    EXPECT_EQ(f.row.text(), laterLine.substr(0, 29));
    f.line.clear();
    EXPECT_FALSE(f.row.wrapped);
    EXPECT_EQ(f.row.text(), "");
}

TEST(ProgressLine, ShortLinesBlankTheRestOfTheLongerOneAndAnUnknownWidthCutsNothing) {
    Fixture f;
    f.row.columns = 0;  // the terminal does not say
    f.line.show(laterLine);
    EXPECT_EQ(f.writes.back(), "\r" + laterLine);
    f.line.show(firstLine);
    EXPECT_EQ(f.writes.back(),
              "\r" + firstLine + std::string(laterLine.size() - firstLine.size(), ' '));
    f.line.clear();
    EXPECT_EQ(f.writes.back(), "\r" + std::string(firstLine.size(), ' ') + "\r");
    // Nothing shown, nothing to clear.
    f.line.clear();
    EXPECT_EQ(f.writes.size(), 3u);
}

}  // namespace
