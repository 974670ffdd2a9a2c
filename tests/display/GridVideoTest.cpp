// The headless grid: mode set, scrolling, runs, teletype and the damage record.
#include <gtest/gtest.h>

#include <string>

#include "display/GridVideo.h"
#include "support/CountingVideo.h"

using Platform::GridVideo;

namespace {

// Sends the text one character at a time, so control characters, wrapping and scrolling take
// effect and the cursor moves along.
void teletypeText(GridVideo& grid, const std::string& text, std::uint8_t attribute = 7) {
    for (char ch : text) {
        grid.teletype(static_cast<std::uint8_t>(ch), attribute);
    }
}

// Writes from column 0 as a single run, which leaves the cursor where it was.
void writeText(GridVideo& grid, int row, const std::string& text, std::uint8_t attribute) {
    grid.writeRun(static_cast<std::uint8_t>(row), 0,
                  reinterpret_cast<const std::uint8_t*>(text.data()),
                  static_cast<std::uint16_t>(text.size()), attribute);
}

}  // namespace

TEST(GridVideo, SupportsTextModeAndGraphicsModeOnlyOnAColourDisplay) {
    GridVideo colour;
    GridVideo mono(3, false);
    EXPECT_TRUE(colour.supportsVideoMode(0x03));
    EXPECT_TRUE(colour.supportsVideoMode(0x10));
    EXPECT_FALSE(colour.supportsVideoMode(0x12));
    EXPECT_TRUE(mono.supportsVideoMode(0x03));
    EXPECT_FALSE(mono.supportsVideoMode(0x10));
}

// Cell, cursor, page and palette are all moved off their defaults first, so each check sees a real
// reset.
TEST(GridVideo, SetVideoModeClearsToColourZeroAndHomesCursorAndPage) {
    GridVideo grid;
    grid.poke(4, 10, 'x', 7);
    grid.setCursorPosition(12, 40);
    grid.selectPage(1);
    grid.setPaletteEntry(0, 33);
    // Must come after the setup calls, or their damage could be mistaken for that of the mode
    // change.
    grid.clearDamage();

    grid.setVideoMode(0x10);

    EXPECT_EQ(grid.videoMode(), 0x10);
    EXPECT_EQ(grid.cell(4, 10), (GridVideo::Cell{' ', 0}));
    EXPECT_EQ(grid.cursor().row, 0);
    EXPECT_EQ(grid.cursor().column, 0);
    EXPECT_EQ(grid.activePage(), 0);
    EXPECT_EQ(grid.palette()[0], 0);
    EXPECT_EQ(grid.palette()[6], 20);
    EXPECT_TRUE(grid.damage().cleared);
    EXPECT_TRUE(grid.damage().rows.all());
    EXPECT_EQ(grid.readVideoState().videoMode, 0x10);
}

// Row r is filled with the letter 'A' + r, so the letter found in a row afterwards tells which row
// it came from.
TEST(GridVideo, ScrollUpMovesOnlyTheRectangleAndZeroLinesClearsIt) {
    GridVideo grid;
    for (int r = 0; r < 25; ++r) {
        writeText(grid, r, std::string(80, static_cast<char>('A' + r % 26)), 5);
    }
    grid.clearDamage();

    // The arguments are lines, fill attribute, then top, left, bottom and right, edges included.
    // Row 22 receives row 23's 'X', and row 23 is left blank with attribute 0.
    grid.scrollUp(1, 0, 0, 0, 23, 79);
    EXPECT_EQ(grid.rowText(0), std::string(80, 'B'));
    EXPECT_EQ(grid.rowText(22), std::string(80, 'X'));
    EXPECT_EQ(grid.rowText(23), std::string(80, ' '));
    EXPECT_EQ(grid.cell(23, 0).attribute, 0);
    EXPECT_EQ(grid.rowText(24), std::string(80, 'Y'));  // outside the rectangle
    EXPECT_FALSE(grid.damage().rows.test(24));

    // Zero lines blanks the rectangle instead of moving it. Rows 2 to 4 hold 'D' to 'F' after the
    // first scroll, hence 'A' + r + 1 for columns 9 and 20, just outside it.
    grid.scrollUp(0, 3, 2, 10, 4, 19);
    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(grid.cell(r, 9).character, 'A' + r + 1) << r;
        EXPECT_EQ(grid.cell(r, 10), (GridVideo::Cell{' ', 3})) << r;
        EXPECT_EQ(grid.cell(r, 19), (GridVideo::Cell{' ', 3})) << r;
        EXPECT_EQ(grid.cell(r, 20).character, 'A' + r + 1) << r;
    }
    EXPECT_EQ(grid.cell(1, 10).character, 'C');
    EXPECT_EQ(grid.cell(5, 10).character, 'G');
}

TEST(GridVideo, WriteRunStopsAtTheRowEndAndLeavesTheCursor) {
    GridVideo grid;
    grid.setCursorPosition(3, 3);
    const std::string text = "0123456789";
    // Ten characters from column 75 would end at column 84; the five that fit are written and the
    // rest are dropped, not wrapped to row 8.
    grid.writeRun(7, 75, reinterpret_cast<const std::uint8_t*>(text.data()), 10, 4);
    EXPECT_EQ(grid.rowText(7).substr(75), "01234");
    EXPECT_EQ(grid.cell(7, 79).attribute, 4);
    EXPECT_EQ(grid.rowText(8), std::string(80, ' '));
    EXPECT_EQ(grid.cursor().row, 3);
    EXPECT_EQ(grid.cursor().column, 3);
}

TEST(GridVideo, TeletypeHandlesControlsWrapsAndScrollsTheWholeScreen) {
    // The counting variant is used because the test also needs the number of beeps.
    TestSupport::CountingVideo grid(0x10);
    grid.setCursorPosition(24, 78);
    grid.poke(0, 0, 'T', 5);
    grid.poke(1, 0, 'S', 5);

    teletypeText(grid, "ab", 5);  // fills the last two cells of the bottom row, then wraps
    EXPECT_EQ(grid.rowText(0).front(), 'S');  // the whole screen moved up one row
    EXPECT_EQ(grid.rowText(23).substr(78), "ab");
    EXPECT_EQ(grid.rowText(24), std::string(80, ' '));
    // The row scrolled in has attribute 0, not the 5 the text was written with.
    EXPECT_EQ(grid.cell(24, 0).attribute, 0);
    EXPECT_EQ(grid.cursor().row, 24);
    EXPECT_EQ(grid.cursor().column, 0);

    // The carriage return only moves the cursor and the bell only adds a beep; neither takes a
    // cell, so a blank still follows "xyz".
    teletypeText(grid, "xyz\r\a", 5);
    EXPECT_EQ(grid.cursor().column, 0);
    EXPECT_EQ(grid.beeps(), 1);
    EXPECT_EQ(grid.rowText(24).substr(0, 4), "xyz ");

    grid.setCursorPosition(10, 5);
    teletypeText(grid, "\n", 5);
    EXPECT_EQ(grid.cursor().row, 11);
    EXPECT_EQ(grid.cursor().column, 5);  // a line feed alone keeps the column
}

// Damage accumulates until clearDamage, so it is cleared before each step to tie the flags to one
// call.
TEST(GridVideo, DamageRecordsChangedRowsUntilCleared) {
    GridVideo grid;
    grid.clearDamage();
    EXPECT_FALSE(grid.damage().any());

    grid.setCursorPosition(6, 2);
    const std::uint8_t q = 'q';
    grid.writeRun(6, 2, &q, 1, 5);
    EXPECT_TRUE(grid.damage().rows.test(6));
    EXPECT_EQ(grid.damage().rows.count(), 1u);
    EXPECT_FALSE(grid.damage().cleared);

    grid.clearDamage();
    // A palette change marks no rows, although it can alter the look of every cell; whoever
    // redraws must test the palette flag too. The second argument is the border.
    grid.setPalette(Platform::Palette{}, 1);
    EXPECT_TRUE(grid.damage().palette);
    EXPECT_EQ(grid.border(), 1);
    EXPECT_FALSE(grid.damage().rows.any());
}
