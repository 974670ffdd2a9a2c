// The renderer: from what the terminal shows, the picture wanted and the terminal's capabilities to
// the bytes that draw the picture. It reads no descriptor, signal or terminfo entry; the terminal
// display gathers those and writes the bytes. A cell is drawn only where it differs from what is
// shown: for each changed row the span from its first to its last changed cell, with the cursor
// address once, a colour sequence where the colour changes and the glyphs.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>

#include "display/GridVideo.h"

namespace Platform::ScreenRender {

inline constexpr int rowCount = GridVideo::rowCount;
inline constexpr int columnCount = GridVideo::columnCount;

// A cell as the terminal draws it: the character (code page 437) in its 6-bit colour, on black.
struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t colour = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

using Picture = std::array<std::array<Cell, columnCount>, rowCount>;

// A set of rows: those that may have changed since the last update (as the grid's damage tells),
// so that a progress update costs the work of one row and not of the screen.
using Rows = std::bitset<rowCount>;
inline constexpr Rows everyRow{(1ULL << rowCount) - 1};

// The grid as it is to look, in `rows`: each cell's character in the colour the palette gives its
// attribute.
void pictureOf(const GridVideo& grid, Picture& picture, const Rows& rows = everyRow);

// How the code page's characters go out: as their Unicode characters in UTF-8, or as ASCII
// stand-ins.
enum class Glyphs { ascii, unicode };

// What the renderer sends, made ready once (from terminfo by the terminal display; by hand in a
// test). The sequences are complete, their parameters filled in.
struct Capabilities {
    // The cursor address of every cell, row by row.
    std::array<std::string, rowCount * columnCount> cursorAddresses;
    // Each 6-bit colour as the foreground, on the black background.
    std::array<std::string, 64> colours;
    // The start of a full redraw: the screen cleared on black.
    std::string clear;
    Glyphs glyphs = Glyphs::ascii;
    // A glyph in the window's bottom-right cell scrolls the terminal (automatic margins without
    // the delayed wrap), so that cell stays unwritten when the grid reaches it.
    bool lastCellScrolls = false;
};

// What the terminal shows as far as the bytes sent to it tell, and its window's size.
struct Shown {
    // The window as the terminal last gave its size; 0 while not known, taken as the grid's size.
    // The part of the grid that fits is drawn, from the top-left cell.
    int windowRows = 0;
    int windowColumns = 0;
    // Each cell of the grid; none where the terminal's content is not known (before the first
    // draw, after a clear, outside the window).
    std::array<std::array<std::optional<Cell>, columnCount>, rowCount> cells{};
    // The cursor and the colour the bytes sent so far leave; -1: not known.
    int cursorRow = -1;
    int cursorColumn = -1;
    int colour = -1;
};

// Appends to `out` the bytes that make the terminal show `wanted` where it differs from `shown`
// (nothing when they agree), and records in `shown` what the terminal then shows. Only `rows` are
// compared: the others are known to show what is wanted.
void update(Shown& shown, const Picture& wanted, const Capabilities& capabilities, std::string& out,
            const Rows& rows = everyRow);

// Everything on the terminal is unknown: appends the clear and every cell that fits the window.
void redraw(Shown& shown, const Picture& wanted, const Capabilities& capabilities,
            std::string& out);

// Appends one character as the glyphs choose.
void appendGlyph(std::string& out, std::uint8_t character, Glyphs glyphs);

}  // namespace Platform::ScreenRender
