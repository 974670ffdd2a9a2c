// Locate: which rows, columns and cursor arguments are accepted, and that a refused call changes
// nothing, not even the screen's first-use initialisation.
#include <string>
#include <vector>

#include "ConsoleFixture.h"
#include "console/ConsoleTesting.h"
#include "numeric/testing/NamedCase.h"

using namespace TestSupport;

namespace {

// Checks Console::locate through a table of argument lists and a few single tests. Each table case
// starts from a cursor at (7, 9), makes one call and compares either the new cursor or, after a
// refusal, the unchanged state. The arguments are row, column, visible flag, and start and stop
// line of the cursor shape; `absent` or a missing one keeps the current value. Refusal has to come
// before any effect, including the first use of the screen.
struct LocateCase : TestSupport::NamedCase {
    std::vector<Argument> arguments;
    bool accepted;
    int row, column;  // the cursor afterwards when accepted (from a cursor at (7, 9))
};

class Locate : public ConsoleTest, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(Locate, AcceptsOrRefusesWithError5) {
    const LocateCase& c = GetParam();
    Console::startHook();
    // A position that is neither home nor an edge shows which half was kept: row 12 alone ends at
    // (12, 9), column 3 alone at (7, 3).
    Console::locate(7, 9);
    const Console::State before = Console::state();

    const ErrorCode code = raisedBy([&] { Console::locate(c.arguments); });
    if (c.accepted) {
        EXPECT_EQ(code, 0);
        expectCursor(c.row, c.column);
    } else {
        EXPECT_EQ(code, ErrorCodes::illegalFunctionCall);
        EXPECT_EQ(Console::state().cursorRow, before.cursorRow);
        EXPECT_EQ(Console::state().cursorColumn, before.cursorColumn);
        EXPECT_EQ(Console::state().cursorVisible, before.cursorVisible);
    }
}

// Rows run from 1 to 25, so row 25 can be reached although it lies below the scrolling window, and
// columns from 1 to 80. Shape lines end at 31, a stop line needs a start line, and a sixth
// argument is refused. The 0, 0 in refused cases is filler that is not compared.
INSTANTIATE_TEST_SUITE_P(
    Console, Locate,
    ::testing::Values(
        LocateCase{"Row1", {1, 1}, true, 1, 1}, LocateCase{"WindowBottom", {24, 80}, true, 24, 80},
        LocateCase{"LastScreenRow", {25, 1}, true, 25, 1}, LocateCase{"RowOnly", {12}, true, 12, 9},
        LocateCase{"ColumnOnly", {absent, 3}, true, 7, 3},
        LocateCase{"NothingGiven", {}, true, 7, 9},
        LocateCase{"CursorShape", {absent, absent, 0, 6, 7}, true, 7, 9},
        LocateCase{"Row0", {0, 1}, false, 0, 0}, LocateCase{"Row26", {26, 1}, false, 0, 0},
        LocateCase{"Column0", {5, 0}, false, 0, 0}, LocateCase{"Column81", {5, 81}, false, 0, 0},
        LocateCase{"ArgumentAbove255", {256, 1}, false, 0, 0},
        LocateCase{"NegativeArgument", {5, -1}, false, 0, 0},
        LocateCase{"VisibleFlag2", {5, 1, 2}, false, 0, 0},
        LocateCase{"StartLine32", {5, 1, 0, 32, 7}, false, 0, 0},
        LocateCase{"StopLine32", {5, 1, 0, 6, 32}, false, 0, 0},
        LocateCase{"StopLineWithoutStartLine", {5, 1, 0, absent, 7}, false, 0, 0},
        LocateCase{"SixArguments", {5, 1, 0, 6, 7, 0}, false, 0, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ConsoleTest, LocateSetsTheCursorShapeAndVisibility) {
    Console::startHook();
    const std::vector<Argument> arguments{absent, absent, 1, 2, 5};
    Console::locate(arguments);
    EXPECT_EQ(grid.cursorShape(), (Platform::GridVideo::CursorShape{2, 5}));
    EXPECT_TRUE(Console::state().cursorVisible);
}

TEST_F(ConsoleTest, RefusedLocateDoesNotInitialiseTheScreen) {
    grid.poke(3, 3, 'k', 7);
    Console::startHook();
    grid.clearDamage();
    // Row 0 is out of range, and the call would have been the first use, so the counters must
    // still be at zero afterwards.
    EXPECT_EQ(raisedBy([] { Console::locate(0, 1); }), ErrorCodes::illegalFunctionCall);
    EXPECT_FALSE(Console::state().screenUsed);
    EXPECT_FALSE(grid.damage().any());
    EXPECT_EQ(grid.cursorChanges(), 0);
    EXPECT_EQ(grid.pagesSelected(), 0);
    EXPECT_EQ(grid.palettesSet(), 0);
}

TEST_F(ConsoleTest, LocateDrawsNothing) {
    startInMode9();
    fillRows();
    grid.clearDamage();
    // The last cell of the screen is the place where a wrap or scroll would show; only the damaged
    // rows are checked, since the cursor does move.
    Console::locate(25, 80);
    EXPECT_FALSE(grid.damage().rows.any());
    expectCursor(25, 80);
}

}  // namespace
