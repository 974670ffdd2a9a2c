// Screen modes and colours: which calls are accepted, what a mode change does to the display and
// the console state, and that a refused call leaves both as they were.
#include <string>
#include <vector>

#include "ConsoleFixture.h"
#include "console/ConsoleTesting.h"
#include "numeric/testing/NamedCase.h"

using namespace TestSupport;

namespace {

// The screen is written before the mode change, so the blank checks prove that entering mode 9
// clears it.
TEST_F(ConsoleTest, Mode9GivesABlank80x25ScreenWithWindowRows1To24) {
    // poke counts from 0 while row() and cell() count from 1, so this character sits in the cell
    // read below as (3, 3).
    grid.poke(2, 2, 'k', 7);
    startInMode9();
    const Console::State s = Console::state();
    EXPECT_EQ(grid.videoMode(), 0x10);
    EXPECT_EQ(row(3), std::string(80, ' '));
    EXPECT_EQ(cell(3, 3).attribute, 0);
    EXPECT_EQ(s.mode, 9);
    EXPECT_EQ(s.columns, 80);
    EXPECT_EQ(s.rows, 25);
    EXPECT_EQ(s.windowTop, 1);
    EXPECT_EQ(s.windowBottom, 24);
    EXPECT_EQ(s.foreground, 15);
    EXPECT_EQ(s.drawColour, 15);
    EXPECT_EQ(s.fillColour, 0);
    EXPECT_EQ(s.lastPage, 1);
    // An entry is not simply its own index: 6 holds 20 and 8 to 15 hold 56 to 63, so an identity
    // table would fail here.
    EXPECT_EQ(grid.palette(),
              (Platform::Palette{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}));
    EXPECT_EQ(grid.border(), 0);
    expectCursor(1, 1);
}

TEST_F(ConsoleTest, SameModeAgainChangesNothing) {
    startInMode9();
    Console::printText("kept", PrintEnd::none);
    const int modes = grid.modesSet();
    // The second argument is left out and both pages are the ones already selected, so this list
    // asks for no more than the plain 9 does.
    const std::vector<Argument> samePages{9, absent, 0, 0};
    Console::setScreenMode(9);
    Console::setScreenMode(samePages);
    EXPECT_EQ(grid.modesSet(), modes);
    EXPECT_EQ(row(1).substr(0, 4), "kept");
    expectCursor(1, 5);
}

// The name in the base is the first value in the braces, the argument list the second.
struct ModeCase : TestSupport::NamedCase {
    std::vector<Argument> arguments;
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RefusedScreenMode : public ConsoleTest, public ::testing::WithParamInterface<ModeCase> {};

// Draw colour 4 differs from the 15 that entering mode 9 gives, so a refused call that had reset
// the state on its way would be noticed.
TEST_P(RefusedScreenMode, RaisesError5AndLeavesTheState) {
    startInMode9();
    Console::setColor(4);
    Console::printText("kept", PrintEnd::none);
    const int modes = grid.modesSet();

    EXPECT_EQ(raisedBy([&] { Console::setScreenMode(GetParam().arguments); }),
              ErrorCodes::illegalFunctionCall);
    const Console::State s = Console::state();
    EXPECT_EQ(s.mode, 9);
    EXPECT_EQ(s.videoMode, 0x10);
    EXPECT_EQ(s.drawColour, 4);
    EXPECT_EQ(s.activePage, 0);
    EXPECT_EQ(grid.modesSet(), modes);
    EXPECT_EQ(row(1).substr(0, 4), "kept");
}

// Mode 9 has last page 1, so page 2 is the first one out of range. The last case asks for text
// mode with visual page 8 while mode 9 is active; since mode 9 must survive, the page has to be
// checked before the display is switched.
INSTANTIATE_TEST_SUITE_P(
    Console, RefusedScreenMode,
    ::testing::Values(ModeCase{"Mode1", {1}}, ModeCase{"Mode2", {2}}, ModeCase{"Mode11", {11}},
                      ModeCase{"Mode12", {12}}, ModeCase{"Mode13", {13}}, ModeCase{"Mode14", {14}},
                      ModeCase{"Mode256", {256}}, ModeCase{"NoArgument", {}},
                      ModeCase{"OnlyAbsentArguments", {absent, absent}},
                      ModeCase{"FiveArguments", {9, 0, 0, 0, 0}},
                      ModeCase{"ActivePageBeyondLast", {9, absent, 2, 0}},
                      ModeCase{"VisualPageBeyondLast", {9, absent, 0, 2}},
                      ModeCase{"TextModeVisualPageBeyondLast", {0, absent, 0, 8}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ConsoleTest, Mode9IsRefusedWhenTheDisplayCannotShowIt) {
    // The display is replaced by one without colour, and the start hook runs again so that the
    // console starts on it. The new object's mode count starts at 0, so the count below covers the
    // hook as well as the refused call.
    grid = TestSupport::CountingVideo(3, false);
    Console::startHook();
    EXPECT_EQ(raisedBy([] { Console::setScreenMode(9); }), ErrorCodes::illegalFunctionCall);
    EXPECT_EQ(Console::state().mode, 0);
    EXPECT_EQ(grid.videoMode(), 3);
    EXPECT_EQ(grid.modesSet(), 0);
}

TEST_F(ConsoleTest, PageChangeWithinMode9SelectsThePageWithoutClearing) {
    startInMode9();
    Console::printText("kept", PrintEnd::none);
    const int modes = grid.modesSet();
    // Page 1 is the last page of mode 9. With the mode number unchanged, the mode count must stay
    // the same although both pages move.
    const std::vector<Argument> pages{9, absent, 1, 1};
    Console::setScreenMode(pages);
    EXPECT_EQ(grid.modesSet(), modes);
    EXPECT_EQ(grid.activePage(), 1);
    EXPECT_EQ(Console::state().activePage, 1);
    EXPECT_EQ(Console::state().visualPage, 1);
    expectCursor(1, 5);  // read back from the hardware cursor
}

TEST_F(ConsoleTest, BackToTheTextModeClearsAndTakesItsDescriptor) {
    startInMode9();
    Console::printText("gone", PrintEnd::none);
    Console::setScreenMode(0);
    EXPECT_EQ(grid.videoMode(), 3);
    EXPECT_EQ(row(1), std::string(80, ' '));
    EXPECT_EQ(Console::state().mode, 0);
    // The foreground falls from mode 9's 15 to 7, which shows that the state was replaced and not
    // just the mode number.
    EXPECT_EQ(Console::state().foreground, 7);
    expectCursor(1, 1);
}

struct ColourCase : TestSupport::NamedCase {
    std::vector<Argument> arguments;
    bool accepted;
};

class SetColor : public ConsoleTest, public ::testing::WithParamInterface<ColourCase> {};

// Accepted cases check only that nothing was raised. Refused ones also compare the colours and the
// palette with the copies taken after colour 4 was set.
TEST_P(SetColor, InMode9AcceptsOrRefusesWithError5) {
    const ColourCase& c = GetParam();
    startInMode9();
    Console::setColor(4);
    const Console::State before = Console::state();
    const Platform::Palette palette = grid.palette();

    const ErrorCode code = raisedBy([&] { Console::setColor(c.arguments); });
    if (c.accepted) {
        EXPECT_EQ(code, 0);
        return;
    }
    EXPECT_EQ(code, ErrorCodes::illegalFunctionCall);
    EXPECT_EQ(Console::state().foreground, before.foreground);
    EXPECT_EQ(Console::state().drawColour, before.drawColour);
    EXPECT_EQ(grid.palette(), palette);
}

// The limits are 0 to 15 for the foreground and 0 to 63 for the background. {5, 64} pairs a good
// foreground with a bad background: the draw colour must stay 4, so no argument may be applied
// before all are checked. A third argument passes only when absent, and a fourth is refused even
// then.
INSTANTIATE_TEST_SUITE_P(
    Console, SetColor,
    ::testing::Values(ColourCase{"Foreground15", {15}, true}, ColourCase{"Foreground0", {0}, true},
                      ColourCase{"Foreground16", {16}, false},
                      ColourCase{"Foreground256", {256}, false},
                      ColourCase{"Background63", {absent, 63}, true},
                      ColourCase{"Background64", {5, 64}, false},
                      ColourCase{"ThirdArgument", {5, absent, 0}, false},
                      ColourCase{"ThirdArgumentAbsent", {5, 1, absent}, true},
                      ColourCase{"FourArguments", {5, absent, absent, absent}, false},
                      ColourCase{"NothingGiven", {}, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Each cell keeps the attribute it was drawn with, so the first character stays 4 after the colour
// becomes 5.
TEST_F(ConsoleTest, ColourAppliesToCharactersDrawnAfterIt) {
    startInMode9();
    Console::setColor(4);
    Console::printText("r", PrintEnd::none);
    Console::setColor(5);
    Console::printText("m", PrintEnd::none);
    EXPECT_EQ(cell(1, 1), (Platform::GridVideo::Cell{'r', 4}));
    EXPECT_EQ(cell(1, 2), (Platform::GridVideo::Cell{'m', 5}));
    EXPECT_EQ(Console::state().drawColour, 5);

    // The background goes into palette entry 0 and leaves the cells alone, so the attribute read
    // afterwards is still 4.
    const std::vector<Argument> background{absent, 33};
    Console::setColor(background);
    EXPECT_EQ(grid.palette()[0], 33);
    EXPECT_EQ(cell(1, 1).attribute, 4);
}

}  // namespace
