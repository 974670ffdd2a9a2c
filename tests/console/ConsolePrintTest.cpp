// Printing on the screen: the fit rule, the pending wrap, line ends and the window scroll, print
// zones, the control codes, and the progress line rewritten in place.
#include <string>

#include "ConsoleFixture.h"
#include "console/ConsoleTesting.h"
#include "console/NumberText.h"
#include "numeric/testing/NamedCase.h"

using namespace TestSupport;

namespace {

// Prints texts and numbers on a simulated 80 by 25 screen and reads back cells, rows and the
// cursor. The tests share one pattern: enter mode 9, place the cursor with locate, print, then
// compare. Column 81 stands for a full line whose wrap is put off until the next character
// arrives. Rows 1 to 24 form the window that scrolls, while row 25 stays where it is, which is why
// many tests first fill each row with its own letter, 'A' for row 1 up to 'Y' for row 25.
struct FitCase : TestSupport::NamedCase {
    int startColumn;  // the cursor column on row 5 before the item (81: a wrap is pending)
    std::size_t length;
    int firstRow;  // where the item's first character lands
    int firstColumn;
    int endRow;  // the cursor after the item
    int endColumn;
};

class FitRule : public ConsoleTest, public ::testing::WithParamInterface<FitCase> {};

// An item that is longer than the rest of the row starts on the next row, unless the cursor is
// already in column 1. From column 75 six columns are left, so seven characters go to row 6 and
// leave the cursor in column 8.
TEST_P(FitRule, PlacesTheItemAndLeavesTheCursor) {
    const FitCase& c = GetParam();
    startInMode9();
    // Locate refuses column 81, so a pending wrap can only be made by filling the row.
    if (c.startColumn > 80) {
        Console::locate(5, 1);
        Console::printText(std::string(80, '-'), PrintEnd::none);
    } else {
        Console::locate(5, c.startColumn);
    }
    const std::string item = letters(c.length);
    Console::printText(item, PrintEnd::none);

    if (c.length > 0) {
        EXPECT_EQ(cell(c.firstRow, c.firstColumn).character, 'a');
    }
    // The cell to the left must still be blank, which shows that the item did not begin too early.
    if (c.firstColumn > 1) {
        EXPECT_EQ(cell(c.firstRow, c.firstColumn - 1).character, ' ');
    }
    expectCursor(c.endRow, c.endColumn);
}

// 256 characters take three full rows and 16 columns of a fourth. From column 2 they move to row 6
// first and end at (9, 17); from column 1 they stay on row 5 and end at (8, 17).
INSTANTIATE_TEST_SUITE_P(
    Console, FitRule,
    ::testing::Values(FitCase{"TooLongAt75MovesToNextRow", 75, 7, 6, 1, 6, 8},
                      FitCase{"FitsExactlyAt74LeavesWrapPending", 74, 7, 5, 74, 5, 81},
                      FitCase{"HundredCharactersFromColumn1WrapWithoutLineEndFirst", 1, 100, 5, 1,
                              6, 21},
                      FitCase{"FullLineLeavesWrapPending", 1, 80, 5, 1, 5, 81},
                      FitCase{"PendingWrapMovesAnyItem", 81, 1, 6, 1, 6, 2},
                      FitCase{"LongItemAtColumn2MovesFirst", 2, 256, 6, 1, 9, 17},
                      FitCase{"LongItemAtColumn1StaysPut", 1, 256, 5, 1, 8, 17},
                      FitCase{"EmptyItemAtColumn80StaysPut", 80, 0, 5, 80, 5, 80}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ConsoleTest, HundredCharacterItemFillsTheRowThenContinuesBelow) {
    startInMode9();
    Console::setColor(4);
    const std::string item = letters(100);
    Console::printText(item, PrintEnd::none);
    EXPECT_EQ(row(1), item.substr(0, 80));
    EXPECT_EQ(row(2), item.substr(80) + std::string(60, ' '));
    // The 20th cell is the last one drawn and has the drawing colour; the blank after it keeps
    // attribute 0.
    EXPECT_EQ(cell(2, 20).attribute, 4);
    EXPECT_EQ(cell(2, 21).attribute, 0);
}

TEST_F(ConsoleTest, LineEndAfterAFullLineAdvancesOneRowOnly) {
    startInMode9();
    Console::locate(6, 1);
    // The 80 characters leave a wrap pending on row 6, and the line end uses it up instead of
    // adding a second row, so the cursor is on row 7 and not on row 8.
    Console::printText(std::string(80, 'x'), PrintEnd::lineEnd);
    expectCursor(7, 1);
    Console::printText("", PrintEnd::lineEnd);
    expectCursor(8, 1);
    EXPECT_EQ(row(7), std::string(80, ' '));
}

TEST_F(ConsoleTest, LineEndOnRow24ScrollsTheWindowAndLeavesRow25) {
    startInMode9();
    fillRows();
    Console::locate(24, 1);
    Console::printText("", PrintEnd::lineEnd);

    EXPECT_EQ(row(1), std::string(80, 'B'));
    EXPECT_EQ(row(23), std::string(80, 'X'));
    EXPECT_EQ(row(24), std::string(80, ' '));
    // The row scrolled in is blank with attribute 0.
    EXPECT_EQ(cell(24, 1).attribute, 0);
    EXPECT_EQ(row(25), std::string(80, 'Y'));
    expectCursor(24, 1);
}

TEST_F(ConsoleTest, LineEndOnRow25CountsAsTheWindowBottom) {
    startInMode9();
    fillRows();
    Console::locate(25, 1);
    // Row 25 is outside the scrolled area, so "zz" stays there while rows 1 to 24 move up and the
    // cursor comes back to row 24.
    Console::printText("zz", PrintEnd::lineEnd);

    EXPECT_EQ(row(25), "zz" + std::string(78, 'Y'));
    EXPECT_EQ(row(23), std::string(80, 'X'));  // the window moved up one line
    EXPECT_EQ(row(24), std::string(80, ' '));
    expectCursor(24, 1);
}

TEST_F(ConsoleTest, PendingWrapOnTheBottomRowScrollsWhenTheNextCharacterComes) {
    startInMode9();
    Console::locate(24, 1);
    Console::printText(std::string(80, 'p'), PrintEnd::none);
    // The full bottom row has not scrolled yet; scrolling here would lose the top row even if
    // nothing more were printed.
    expectCursor(24, 81);
    EXPECT_EQ(row(24), std::string(80, 'p'));

    Console::printText("q", PrintEnd::none);
    EXPECT_EQ(row(23), std::string(80, 'p'));
    EXPECT_EQ(row(24), "q" + std::string(79, ' '));
    expectCursor(24, 2);
}

struct ZoneCase : TestSupport::NamedCase {
    int startColumn;
    int endRow;
    int endColumn;
};

class PrintZones : public ConsoleTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(PrintZones, MoveToTheNextZoneOrTheNextLine) {
    const ZoneCase& c = GetParam();
    startInMode9();
    Console::locate(5, c.startColumn);
    Console::printText("", PrintEnd::zone);
    expectCursor(c.endRow, c.endColumn);
}

// Zones start every 14 columns, at 1, 15, 29, 43 and 57. Standing on a start moves a whole zone
// on, so 15 goes to 29, and from 57 onwards no full zone is left, so the cursor goes to the next
// row.
INSTANTIATE_TEST_SUITE_P(
    Console, PrintZones,
    ::testing::Values(ZoneCase{"FromColumn1", 1, 5, 15}, ZoneCase{"FromColumn5", 5, 5, 15},
                      ZoneCase{"FromColumn15", 15, 5, 29}, ZoneCase{"FromColumn43", 43, 5, 57},
                      ZoneCase{"FromColumn53", 53, 5, 57}, ZoneCase{"FromColumn57", 57, 6, 1},
                      ZoneCase{"FromColumn80", 80, 6, 1}),
    TestSupport::caseName);

struct ControlCase : TestSupport::NamedCase {
    std::uint8_t code;
    int row, column;  // cursor before
    int endRow, endColumn;  // cursor after
};

class ControlCodes : public ConsoleTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlCodes, MoveTheCursorAndDrawNothing) {
    const ControlCase& c = GetParam();
    startInMode9();
    fillRows();
    Console::locate(c.row, c.column);
    Console::printText(std::string(1, static_cast<char>(c.code)), PrintEnd::none);
    expectCursor(c.endRow, c.endColumn);
    // Tab is left out because it overwrites the cells it passes with blanks. For the other codes
    // the row must still hold its own letter, which also rules out a scroll.
    if (c.code != 9) {
        EXPECT_EQ(row(c.row), std::string(80, static_cast<char>('A' + c.row - 1)));
    }
}

// Right and left cross to the neighbouring row at the line's ends, but not past the window's last
// or first cell. On row 25 up and down do nothing, and right and left stop at the ends. Tab stops
// are 8 columns apart: 1 and 5 go to 9, 9 goes to 17, and 80 fills the row and leaves the cursor
// in column 81.
INSTANTIATE_TEST_SUITE_P(
    Console, ControlCodes,
    ::testing::Values(
        ControlCase{"Beep", 7, 5, 10, 5, 10}, ControlCase{"LineFeed", 10, 5, 10, 6, 1},
        ControlCase{"Return", 13, 5, 10, 6, 1}, ControlCase{"Home", 11, 5, 10, 1, 1},
        ControlCase{"RightInLine", 28, 5, 10, 5, 11},
        ControlCase{"RightFromLastColumn", 28, 5, 80, 6, 1},
        ControlCase{"RightAtWindowBottomEnd", 28, 24, 80, 24, 80},
        ControlCase{"RightOnRow25End", 28, 25, 80, 25, 80},
        ControlCase{"LeftInLine", 29, 5, 10, 5, 9},
        ControlCase{"LeftFromFirstColumn", 29, 5, 1, 4, 80},
        ControlCase{"LeftAtWindowTop", 29, 1, 1, 1, 1},
        ControlCase{"LeftOnRow25", 29, 25, 1, 25, 1}, ControlCase{"Up", 30, 5, 10, 4, 10},
        ControlCase{"UpAtWindowTop", 30, 1, 10, 1, 10},
        ControlCase{"UpOnRow25", 30, 25, 10, 25, 10}, ControlCase{"Down", 31, 5, 10, 6, 10},
        ControlCase{"DownAtWindowBottom", 31, 24, 10, 24, 10},
        ControlCase{"DownOnRow25", 31, 25, 10, 25, 10},
        ControlCase{"TabFromColumn1", 9, 5, 1, 5, 9}, ControlCase{"TabFromColumn5", 9, 5, 5, 5, 9},
        ControlCase{"TabFromATabStopMovesAWholeStop", 9, 5, 9, 5, 17},
        ControlCase{"TabFromColumn80LeavesWrapPending", 9, 5, 80, 5, 81}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ConsoleTest, TabDrawsBlanksAndBeepGoesToTheDevice) {
    startInMode9();
    fillRows();
    Console::locate(5, 3);
    Console::printText("\t\a", PrintEnd::none);
    // From column 3 the tab blanks columns 3 to 8, six cells, and the beep after it takes no cell.
    EXPECT_EQ(row(5), "EE      " + std::string(72, 'E'));
    EXPECT_EQ(grid.beeps(), 1);
}

TEST_F(ConsoleTest, FormFeedClearsTheWindowButNotRow25) {
    startInMode9();
    fillRows();
    Console::locate(10, 10);
    Console::printText("\f", PrintEnd::none);
    for (int r = 1; r <= 24; ++r) {
        EXPECT_EQ(row(r), std::string(80, ' ')) << r;
    }
    EXPECT_EQ(row(25), std::string(80, 'Y'));
    expectCursor(1, 1);
}

TEST_F(ConsoleTest, LowCodesOtherThanControlsAreDrawnAsGlyphs) {
    startInMode9();
    const std::string text{'\x01', '\x08', '\x1b', 'a', '\xff'};
    Console::printText(text, PrintEnd::none);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast keeps '\xff' at 255 where char is signed; without it the comparison would see
        // -1.
        EXPECT_EQ(cell(1, static_cast<int>(i) + 1).character, static_cast<std::uint8_t>(text[i]));
    }
    expectCursor(1, 6);
}

TEST_F(ConsoleTest, PrintSingleAddsOneBlankAfterTheFormattedNumber) {
    startInMode9();
    const Single value{0x3E4CCCCDu};  // 0.2
    const std::string number = formatSingle(value);
    Console::printText("Result: ", PrintEnd::none);
    Console::printSingle(value, PrintEnd::none);
    // "Result: " takes columns 1 to 8, so `end` is the column of the blank after the number. With
    // the three characters " .2" that is 12, and the cursor stands in 13.
    const int end = 9 + static_cast<int>(number.size());
    EXPECT_EQ(row(1).substr(0, static_cast<std::size_t>(end)), "Result: " + number + " ");
    expectCursor(1, end + 1);
}

// The device counts its run writes, to see that printable text goes out a line-piece at a time.
class CountingGrid : public Platform::GridVideo {
public:
    int runs = 0;
    void writeRun(std::uint8_t r, std::uint8_t c, const std::uint8_t* characters,
                  std::uint16_t count, std::uint8_t attribute) override {
        ++runs;
        // Passing the run on keeps the grid's contents right, so rowText can be checked as well as
        // the count.
        GridVideo::writeRun(r, c, characters, count, attribute);
    }
};

TEST(ConsoleRuns, PrintableTextGoesOutInOneRunPerLinePiece) {
    CountingGrid counting;
    TestSupport::FakeProcess process;
    Platform::Devices devices;
    devices.video = &counting;
    devices.process = &process;
    // The devices installed so far are kept so that they can be put back at the end.
    const Platform::Devices previous = Platform::install(devices);
    Console::resetForTest();
    Console::startHook();
    Console::setScreenMode(9);

    // Entering the mode may have written runs of its own, so counting starts here.
    counting.runs = 0;
    Console::printText(std::string(80, 'r'), PrintEnd::none);
    EXPECT_EQ(counting.runs, 1);

    // From column 1: a full line as one run, the first character after it on its own (it makes
    // the deferred wrap), then the rest of the new line as one run.
    Console::locate(3, 1);
    counting.runs = 0;
    const std::string item = letters(100);
    Console::printText(item, PrintEnd::none);
    EXPECT_EQ(counting.runs, 3);
    // rowText counts rows from 0, so 2 is the screen row 3 given to locate.
    EXPECT_EQ(counting.rowText(2), item.substr(0, 80));
    EXPECT_EQ(counting.rowText(3).substr(0, 20), item.substr(80));

    // `counting` and `process` are locals, so they must be uninstalled before the test returns or
    // the console would keep pointers to dead objects.
    Platform::install(previous);
    Console::resetForTest();
}

TEST_F(ConsoleTest, ShorterProgressValuesLeaveNoStaleCharacters) {
    startInMode9();
    Console::setColor(5);
    const Single values[] = {Single{0x3FE66666u}, Single{0x40000000u},  // 1.8, 2
                             Single{0x42C7999Au}, Single{0x42C80000u}};  // 99.8, 100
    for (const Single value : values) {
        Console::locate(5, 1);
        Console::printText("Progress: ", PrintEnd::none);
        Console::printSingle(value, PrintEnd::none);
        // The blanks after the sign wipe what a longer value left. " 1.8" puts the percent sign in
        // column 16; " 2" puts it in column 14, and the two blanks cover 15 and 16.
        Console::printText("%  ", PrintEnd::lineEnd);
        const std::string line = "Progress: " + formatSingle(value) + " %  ";
        EXPECT_EQ(row(5), line + std::string(80 - line.size(), ' ')) << formatSingle(value);
        expectCursor(6, 1);
    }
}

TEST_F(ConsoleTest, EveryLineEndMakesTheScreenVisible) {
    startInMode9();
    const int before = grid.flushes();
    Console::printText("a", PrintEnd::lineEnd);
    Console::printText("b\nc", PrintEnd::none);
    // One flush comes from the line end of the first call and one from the "\n" inside the second;
    // "c" without a line end adds none.
    EXPECT_EQ(grid.flushes(), before + 2);
}

// The error report's road: the display's teletype draws the text in the drawing colour, and the
// console's own cursor follows each CR LF by the row rule of a line end, never scrolling the window
// itself (the teletype scrolls the display).
TEST_F(ConsoleTest, SystemOutputIsDrawnInTheDrawingColourAndTheCursorFollowsEachCrLf) {
    startInMode9();
    Console::setColor(4);
    struct Case {
        int row, column;
        const char* text;
        int endRow, endColumn;
    };
    // Only CR followed by LF moves this cursor: "ab\r\ncd\r\n" has two pairs and goes from row 5
    // to 7, while the reversed "\n\r" and plain letters leave it alone. From row 24 it stays on
    // 24, and from row 25 it goes to 24.
    for (const Case c :
         {Case{5, 10, "\r\n", 6, 1}, Case{24, 3, "\r\n", 24, 1}, Case{25, 3, "\r\n", 24, 1},
          Case{5, 10, "ab\r\ncd\r\n", 7, 1}, Case{5, 10, "a\n\rb", 5, 10}}) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)) + " from row " +
                     std::to_string(c.row));
        Console::locate(c.row, c.column);
        Console::writeSystemOutput(c.text);
        EXPECT_EQ(Console::state().cursorRow, c.endRow);
        EXPECT_EQ(Console::state().cursorColumn, c.endColumn);
    }
    Console::locate(3, 1);
    Console::writeSystemOutput("x");
    EXPECT_EQ(cell(3, 1).character, 'x');
    EXPECT_EQ(cell(3, 1).attribute, 4);
}

}  // namespace
