// The row-by-row comparison with what is shown, and the span of each changed row as bytes.
#include "display/ScreenRender.h"

#include <algorithm>

#include "display/TerminalGlyphs.h"

namespace Platform::ScreenRender {

namespace {

// A size of 0 falls back to the full grid, and a larger window is capped: 10 rows give 10, 40 give
// 25.
int visibleRows(const Shown& shown) {
    return shown.windowRows > 0 ? std::min(shown.windowRows, rowCount) : rowCount;
}

int visibleColumns(const Shown& shown) {
    return shown.windowColumns > 0 ? std::min(shown.windowColumns, columnCount) : columnCount;
}

// An unknown position is held as -1, which equals no real cell, so the address is then sent.
void moveTo(Shown& shown, const Capabilities& capabilities, int row, int column, std::string& out) {
    if (row != shown.cursorRow || column != shown.cursorColumn) {
        out += capabilities.cursorAddresses[static_cast<std::size_t>(row * columnCount + column)];
        shown.cursorRow = row;
        shown.cursorColumn = column;
    }
}

// Finds the first and last differing cells, then rewrites the whole span between them, so one
// cursor address serves the row: changes at columns 3 and 10 send eight glyphs.
void renderRow(Shown& shown, const Picture& wanted, const Capabilities& capabilities, int row,
               std::string& out) {
    const int rows = visibleRows(shown);
    const int columns = visibleColumns(shown);
    if (row >= rows) {
        return;  // a terminal smaller than the grid shows the part that fits
    }
    // The grid's bottom-right cell in the window's bottom-right corner.
    const bool lastCellScrolls = capabilities.lastCellScrolls && shown.windowRows > 0 &&
                                 shown.windowRows <= rowCount && shown.windowColumns <= columnCount;
    // Only the last visible row gives up a column. In an 80 x 25 window row 24 stops after column
    // 78, and its last cell is never compared or recorded.
    const int width = lastCellScrolls && row == rows - 1 ? columns - 1 : columns;
    const auto& wantedRow = wanted[static_cast<std::size_t>(row)];
    auto& shownRow = shown.cells[static_cast<std::size_t>(row)];
    int first = -1;
    int last = -1;
    for (int column = 0; column < width; ++column) {
        // An empty optional differs from every cell, so unknown content counts as changed, even
        // where a blank is wanted.
        if (shownRow[static_cast<std::size_t>(column)] !=
            wantedRow[static_cast<std::size_t>(column)]) {
            if (first < 0) {
                first = column;
            }
            last = column;
        }
    }
    if (first < 0) {
        return;
    }
    moveTo(shown, capabilities, row, first, out);
    for (int column = first; column <= last; ++column) {
        const Cell cell = wantedRow[static_cast<std::size_t>(column)];
        // The shown colour is an int, so the unknown value -1 matches no cell and forces a colour
        // sequence.
        if (cell.colour != shown.colour) {
            out += capabilities.colours[cell.colour & 0x3F];
            shown.colour = cell.colour;
        }
        appendGlyph(out, cell.character, capabilities.glyphs);
        shownRow[static_cast<std::size_t>(column)] = cell;
    }
    // After the last column terminals differ in where the cursor stands.
    shown.cursorColumn = last + 1 < columns ? last + 1 : -1;
}

}  // namespace

// Rows outside the set keep what the picture already held, so a caller passing a partial set must
// keep the same picture between calls.
void pictureOf(const GridVideo& grid, Picture& picture, const Rows& rows) {
    const Palette& colours = grid.palette();
    for (int row = 0; row < rowCount; ++row) {
        if (!rows.test(static_cast<std::size_t>(row))) {
            continue;
        }
        for (int column = 0; column < columnCount; ++column) {
            const GridVideo::Cell cell = grid.cell(row, column);
            // Only the attribute's low four bits choose the palette entry: 0x17 and 0x07 both take
            // entry 7.
            picture[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = {
                cell.character, static_cast<std::uint8_t>(colours[cell.attribute & 0x0F] & 0x3F)};
        }
    }
}

void update(Shown& shown, const Picture& wanted, const Capabilities& capabilities, std::string& out,
            const Rows& rows) {
    for (int row = 0; row < rowCount; ++row) {
        if (rows.test(static_cast<std::size_t>(row))) {
            renderRow(shown, wanted, capabilities, row, out);
        }
    }
}

void redraw(Shown& shown, const Picture& wanted, const Capabilities& capabilities,
            std::string& out) {
    out += capabilities.clear;
    // Emptying the records makes the update below send every cell that fits; without it, cells
    // equal to the old content would stay blank after the clear.
    for (auto& row : shown.cells) {
        row.fill(std::nullopt);
    }
    shown.cursorRow = -1;
    shown.cursorColumn = -1;
    shown.colour = -1;
    update(shown, wanted, capabilities, out);
}

void appendGlyph(std::string& out, std::uint8_t character, Glyphs glyphs) {
    if (glyphs == Glyphs::ascii) {
        out += TerminalGlyphs::asciiGlyph(character);
        return;
    }
    // UTF-8 in one to three bytes, enough up to U+FFFF: U+00E9 becomes C3 A9, and U+2588 becomes
    // E2 96 88.
    const char32_t glyph = TerminalGlyphs::unicodeGlyph(character);
    if (glyph < 0x80) {
        out += static_cast<char>(glyph);
    } else if (glyph < 0x800) {
        out += static_cast<char>(0xC0 | (glyph >> 6));
        out += static_cast<char>(0x80 | (glyph & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (glyph >> 12));
        out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (glyph & 0x3F));
    }
}

}  // namespace Platform::ScreenRender
