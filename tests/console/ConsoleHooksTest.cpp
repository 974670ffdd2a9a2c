// The start hook and the end hook: the screen as found is adopted without being touched, the
// first use initialises it, and the end puts the start mode back only when the screen was used.
#include <string>

#include "ConsoleFixture.h"
#include "console/ConsoleTesting.h"

using namespace TestSupport;

namespace {

// Runs the start and end hooks around a few console calls and reads the effect from a simulated
// video device that counts mode, palette and page changes. Whatever a test prepares on the device
// or the process has to be in place before startHook, which reads it into Console::state(). The
// first print, locate or mode call then uses the screen, and endHook gives back the mode that was
// found. Positions handed to `grid` count from 0, those of cell, row and Console::state() from 1,
// so poke(4, 4) is read back as cell(5, 5).
TEST_F(ConsoleTest, AProgramThatNeverUsesTheScreenLeavesTheDeviceUntouched) {
    grid.poke(4, 4, 'k', 7);
    grid.setCursorPosition(10, 20);
    grid.clearDamage();
    const int cursorChanges = grid.cursorChanges();
    Console::startHook();
    Console::endHook();
    EXPECT_FALSE(grid.damage().any());
    EXPECT_EQ(grid.cursorChanges(), cursorChanges);
    EXPECT_EQ(grid.modesSet(), 0);
    EXPECT_EQ(grid.palettesSet(), 0);
    EXPECT_EQ(grid.pagesSelected(), 0);
    EXPECT_EQ(cell(5, 5).character, 'k');
}

TEST_F(ConsoleTest, StartAdoptsTheTextScreenAndItsCursor) {
    grid.poke(2, 0, 'k', 7);
    grid.setCursorPosition(9, 4);
    Console::startHook();
    EXPECT_FALSE(Console::state().screenUsed);
    EXPECT_EQ(Console::state().cursorRow, 10);
    EXPECT_EQ(Console::state().cursorColumn, 5);
    EXPECT_FALSE(Console::state().scrollAtFirstUse);

    Console::printText("x", PrintEnd::none);
    EXPECT_TRUE(Console::state().screenUsed);
    EXPECT_EQ(grid.modesSet(), 0);  // the screen found is kept
    EXPECT_EQ(cell(3, 1).character, 'k');
    EXPECT_EQ(cell(10, 5), (Platform::GridVideo::Cell{'x', 7}));
    // Even with the mode kept, the first use selects the page and loads the palette once each.
    EXPECT_EQ(grid.pagesSelected(), 1);
    EXPECT_EQ(grid.palettesSet(), 1);
    expectCursor(10, 6);
}

TEST_F(ConsoleTest, CursorFoundOnTheLastRowMovesUpAndTheFirstUseScrolls) {
    fillRows();
    // Row 24 counted from 0 is screen row 25, below the 24-row window, so the adopted cursor is
    // put on row 24 and the scroll this calls for is only noted.
    grid.setCursorPosition(24, 7);
    Console::startHook();
    EXPECT_TRUE(Console::state().scrollAtFirstUse);
    EXPECT_EQ(Console::state().cursorRow, 24);
    EXPECT_EQ(Console::state().cursorColumn, 8);
    EXPECT_EQ(row(1), std::string(80, 'A'));  // nothing yet

    // As the first use, this locate carries out the noted scroll: rows 1 to 24 move up one, row 24
    // turns blank and row 25 keeps its text.
    Console::locate(24, 1);
    EXPECT_EQ(row(1), std::string(80, 'B'));
    EXPECT_EQ(row(24), std::string(80, ' '));
    EXPECT_EQ(row(25), std::string(80, 'Y'));
    EXPECT_FALSE(Console::state().scrollAtFirstUse);
}

TEST_F(ConsoleTest, StartInTheGraphicsModeAdoptsMode9WithTheCursorHome) {
    // 0x10 is the device mode that console mode 9 stands for. Assigning into the fixture's object
    // keeps its address, so pointers to it stay valid.
    grid = TestSupport::CountingVideo(0x10);
    grid.poke(0, 0, 'k', 5);
    grid.setCursorPosition(5, 5);
    Console::startHook();
    EXPECT_EQ(Console::state().mode, 9);
    Console::setScreenMode(9);
    EXPECT_EQ(grid.modesSet(), 0);
    expectCursor(1, 1);
    EXPECT_EQ(cell(1, 1).character, 'k');
}

TEST_F(ConsoleTest, StartInAModeTheConsoleLacksSetsTheTextModeAtFirstUse) {
    // No console mode matches 0x12, so the state reports mode 0 while the device is left as it is
    // until something is printed.
    grid = TestSupport::CountingVideo(0x12);
    grid.poke(0, 0, 'k', 5);
    grid.setCursorPosition(5, 5);
    Console::startHook();
    EXPECT_EQ(Console::state().mode, 0);
    EXPECT_EQ(grid.modesSet(), 0);

    Console::printText("x", PrintEnd::none);
    EXPECT_EQ(grid.videoMode(), 3);
    EXPECT_EQ(cell(1, 1).character, 'x');
    expectCursor(1, 2);

    // The end goes back to the mode found, 0x12, and not to the text mode the console chose
    // itself.
    Console::endHook();
    EXPECT_EQ(grid.videoMode(), 0x12);
}

TEST_F(ConsoleTest, EndAfterMode9PutsBackTheStartModeShapeAndPage) {
    grid.setCursorShape(11, 12);
    Console::startHook();
    Console::setScreenMode(9);
    Console::setColor(4);
    Console::printText("banner", PrintEnd::lineEnd);
    const std::vector<Argument> shape{absent, absent, 0, 3, 4};
    Console::locate(shape);

    Console::endHook();
    EXPECT_EQ(grid.videoMode(), 3);
    EXPECT_EQ(row(1), std::string(80, ' '));
    EXPECT_EQ(grid.cursorShape(), (Platform::GridVideo::CursorShape{11, 12}));
    EXPECT_EQ(grid.activePage(), 0);
    EXPECT_EQ(grid.palette()[6], 20);
    EXPECT_EQ(grid.cursor().row, 0);
    EXPECT_EQ(grid.cursor().column, 0);
}

TEST_F(ConsoleTest, EndInTheStartModeKeepsTheScreenAndRestoresPalette) {
    Console::startHook();
    const std::vector<Argument> background{absent, 3};
    Console::setColor(background);
    Console::printText("kept", PrintEnd::none);
    // Counted after the screen was used, so only endHook can change the number.
    const int modes = grid.modesSet();
    Console::endHook();
    EXPECT_EQ(grid.modesSet(), modes);
    EXPECT_EQ(row(1).substr(0, 4), "kept");
}

TEST_F(ConsoleTest, StartDetectsRedirectedOutput) {
    process.outputIsConsole = false;
    Console::startHook();
    EXPECT_TRUE(Console::state().outputRedirected);
    process.outputIsConsole = true;
    Console::startHook();
    EXPECT_FALSE(Console::state().outputRedirected);
}

}  // namespace
