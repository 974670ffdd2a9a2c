// The headless display grid: every video function acts on the cell array and records its damage.
#include "display/GridVideo.h"

#include <algorithm>

namespace Platform {

namespace {

// Maps attribute to 6-bit colour. Attribute 6 holds 20 (binary 010100), red at two thirds plus
// green at one third, which is brown; a plain 6 would give dark yellow. Attributes 8 to 15 hold 56
// to 63, the colours with all three one-third bits set.
constexpr Palette defaultPalette{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

constexpr std::uint8_t textMode = 0x03;
constexpr std::uint8_t graphicsMode = 0x10;

// The colour a blank line gets when the teletype scrolls the screen: the text mode's grey, the
// graphics mode's black.
std::uint8_t teletypeFill(std::uint8_t mode) { return mode == graphicsMode ? 0 : 7; }

}  // namespace

// Fills the cells directly instead of through clearGrid, so a new grid starts with no damage
// recorded.
GridVideo::GridVideo(std::uint8_t startVideoMode, bool colourDisplay)
    : mode_(startVideoMode), colourDisplay_(colourDisplay), palette_(defaultPalette) {
    for (auto& row : cells_) {
        row.fill(Cell{' ', 7});
    }
}

VideoState GridVideo::readVideoState() {
    VideoState state;
    state.videoMode = mode_;
    state.columns = columnCount;
    state.rows = rowCount;
    state.activePage = page_;
    state.colourDisplay = colourDisplay_;
    return state;
}

// Only answers the question; setVideoMode does not consult it, so callers ask first, as
// setScreenMode does.
bool GridVideo::supportsVideoMode(std::uint8_t videoMode) {
    if (videoMode == textMode) {
        return true;
    }
    return videoMode == graphicsMode && colourDisplay_;
}

// Blanks with attribute 0, not the 7 of a new grid, and resets cursor position, page, palette and
// border. The cursor shape is kept.
void GridVideo::setVideoMode(std::uint8_t videoMode) {
    mode_ = videoMode;
    clearGrid(0);
    cursorRow_ = 0;
    cursorColumn_ = 0;
    page_ = 0;
    palette_ = defaultPalette;
    border_ = 0;
    damage_.palette = true;
}

// Only the low six bits of a colour count, so 0x47 is stored as 0x07. Damage is recorded even if
// no entry changes.
void GridVideo::setPalette(const Palette& colours, std::uint8_t border) {
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        palette_[i] = static_cast<std::uint8_t>(colours[i] & 0x3F);
    }
    border_ = static_cast<std::uint8_t>(border & 0x3F);
    damage_.palette = true;
}

void GridVideo::setPaletteEntry(std::uint8_t attribute, std::uint8_t colour) {
    // An attribute past the end of the palette is ignored and leaves no damage.
    if (attribute < palette_.size()) {
        palette_[attribute] = static_cast<std::uint8_t>(colour & 0x3F);
        damage_.palette = true;
    }
}

// The number is only remembered: all pages share the one cell array, so selecting another does not
// change the cells.
void GridVideo::selectPage(std::uint8_t page) { page_ = page; }

CursorState GridVideo::readCursor() { return cursor(); }

CursorState GridVideo::cursor() const {
    CursorState state;
    state.row = cursorRow_;
    state.column = cursorColumn_;
    state.startLine = shape_.startLine;
    state.stopLine = shape_.stopLine;
    return state;
}

// Clamping keeps the cursor inside the grid (row 30 becomes 24), which teletype relies on when it
// indexes the cells without a check.
void GridVideo::setCursorPosition(std::uint8_t row, std::uint8_t column) {
    cursorRow_ = std::min<std::uint8_t>(row, rowCount - 1);
    cursorColumn_ = std::min<std::uint8_t>(column, columnCount - 1);
}

void GridVideo::setCursorShape(std::uint8_t startLine, std::uint8_t stopLine) {
    shape_ = CursorShape{startLine, stopLine};
}

void GridVideo::writeRun(std::uint8_t row, std::uint8_t column, const std::uint8_t* characters,
                         std::uint16_t count, std::uint8_t attribute) {
    if (row >= rowCount || column >= columnCount || count == 0) {
        return;
    }
    // A run never leaves its row: what would fall past the last column is dropped.
    const int n = std::min<int>(count, columnCount - column);
    for (int i = 0; i < n; ++i) {
        cells_[row][static_cast<std::size_t>(column + i)] = Cell{characters[i], attribute};
    }
    damage_.rows.set(row);
}

void GridVideo::scrollUp(std::uint8_t lines, std::uint8_t fillAttribute, std::uint8_t top,
                         std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
    // The bottom and right edges are clipped to the grid, so a rectangle reaching past it scrolls
    // only its visible part.
    const int last = std::min<int>(bottom, rowCount - 1);
    const int lastColumn = std::min<int>(right, columnCount - 1);
    if (top > last || left > lastColumn) {
        return;
    }
    const int height = last - top + 1;
    // 0 lines, or as many lines as the rectangle has, blanks it.
    const int shift = (lines == 0 || lines >= height) ? height : lines;
    // Rows must go from top to bottom: each takes its cells from a row further down that has not
    // been overwritten yet. Scrolling rows 0..24 by 1 copies row 1 to row 0 and so on, until row
    // 24 finds its source, 25, past the end and is blanked.
    for (int r = top; r <= last; ++r) {
        auto& target = cells_[static_cast<std::size_t>(r)];
        const int source = r + shift;
        for (int c = left; c <= lastColumn; ++c) {
            const auto col = static_cast<std::size_t>(c);
            target[col] = source <= last ? cells_[static_cast<std::size_t>(source)][col]
                                         : Cell{' ', fillAttribute};
        }
        damage_.rows.set(static_cast<std::size_t>(r));
    }
}

// Only 7, 10 and 13 act as controls; other codes, backspace included, are drawn as characters.
// Line feed keeps the column and carriage return keeps the row.
void GridVideo::teletype(std::uint8_t character, std::uint8_t attribute) {
    switch (character) {
    case 7:
        beep();
        return;
    case 13:
        cursorColumn_ = 0;
        break;
    case 10:
        advanceTeletypeLine();
        break;
    default:
        cells_[cursorRow_][cursorColumn_] = Cell{character, attribute};
        damage_.rows.set(cursorRow_);
        if (cursorColumn_ + 1 < columnCount) {
            ++cursorColumn_;
        } else {
            // The wrap happens as soon as the last column is filled. A character written at row
            // 24, column 79 therefore scrolls up to row 23 at once, and the cursor ends at row 24,
            // column 0.
            cursorColumn_ = 0;
            advanceTeletypeLine();
        }
        break;
    }
}

// On the last row the cursor stays put and the whole grid moves up by one instead.
void GridVideo::advanceTeletypeLine() {
    if (cursorRow_ + 1 < rowCount) {
        ++cursorRow_;
        return;
    }
    scrollUp(1, teletypeFill(mode_), 0, 0, rowCount - 1, columnCount - 1);
}

void GridVideo::beep() {}

// Damage stays recorded across a flush until clearDamage is called.
void GridVideo::flush() {}

GridVideo::Cell GridVideo::cell(int row, int column) const {
    if (row < 0 || row >= rowCount || column < 0 || column >= columnCount) {
        return Cell{' ', 0};
    }
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// Returns the stored character bytes without converting them to Unicode. A row outside the grid
// gives 80 blanks, because cell answers for it.
std::string GridVideo::rowText(int row) const {
    std::string text(columnCount, ' ');
    for (int c = 0; c < columnCount; ++c) {
        text[static_cast<std::size_t>(c)] = static_cast<char>(cell(row, c).character);
    }
    return text;
}

// Marks the row as damaged but does not move the cursor; a position outside the grid is ignored.
void GridVideo::poke(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    if (row < 0 || row >= rowCount || column < 0 || column >= columnCount) {
        return;
    }
    cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
        Cell{character, attribute};
    damage_.rows.set(static_cast<std::size_t>(row));
}

// Leaves the cursor alone, so setVideoMode resets it separately.
void GridVideo::clearGrid(std::uint8_t attribute) {
    for (auto& row : cells_) {
        row.fill(Cell{' ', attribute});
    }
    damage_.rows.set();
    damage_.cleared = true;
}

}  // namespace Platform
