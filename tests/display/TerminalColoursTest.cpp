// The terminal display's colour table: EGA colours to RGB and to the nearest colour a terminal has,
// and the best colour form a terminal offers.
#include <gtest/gtest.h>

#include "display/TerminalColours.h"

namespace {

using Platform::TerminalColours::Depth;
using Platform::TerminalColours::Rgb;

struct ColourCase {
    std::uint8_t colour;
    Rgb rgb;
    int direct;
    int indexed256;
    int sixteen;
    int eight;
};

TEST(TerminalColours, DefaultPaletteColoursAtEveryDepth) {
    const ColourCase cases[] = {
        // black, blue, green, cyan
        {0, {0x00, 0x00, 0x00}, 0x000000, 16, 0, 0},
        {1, {0x00, 0x00, 0xAA}, 0x0000AA, 19, 4, 4},
        {2, {0x00, 0xAA, 0x00}, 0x00AA00, 34, 2, 2},
        {3, {0x00, 0xAA, 0xAA}, 0x00AAAA, 37, 6, 6},
        // red (the banner), magenta (everything after it)
        {4, {0xAA, 0x00, 0x00}, 0xAA0000, 124, 1, 1},
        {5, {0xAA, 0x00, 0xAA}, 0xAA00AA, 127, 5, 5},
        // brown: red at two thirds with green at one third
        {20, {0xAA, 0x55, 0x00}, 0xAA5500, 130, 3, 3},
        {7, {0xAA, 0xAA, 0xAA}, 0xAAAAAA, 248, 7, 7},
        // the bright half: dark grey, bright red, white
        {56, {0x55, 0x55, 0x55}, 0x555555, 240, 8, 7},
        {60, {0xFF, 0x55, 0x55}, 0xFF5555, 203, 9, 1},
        {63, {0xFF, 0xFF, 0xFF}, 0xFFFFFF, 231, 15, 7},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.colour));
        EXPECT_EQ(Platform::TerminalColours::egaColour(c.colour), c.rgb);
        EXPECT_EQ(Platform::TerminalColours::terminalColour(c.colour, Depth::direct), c.direct);
        EXPECT_EQ(Platform::TerminalColours::terminalColour(c.colour, Depth::indexed256),
                  c.indexed256);
        EXPECT_EQ(Platform::TerminalColours::terminalColour(c.colour, Depth::sixteen), c.sixteen);
        EXPECT_EQ(Platform::TerminalColours::terminalColour(c.colour, Depth::eight), c.eight);
    }
}

TEST(TerminalColours, OnlyTheSixLowBitsCount) {
    EXPECT_EQ(Platform::TerminalColours::egaColour(0x44),
              Platform::TerminalColours::egaColour(0x04));
    EXPECT_EQ(Platform::TerminalColours::egaColour(0xFF),
              Platform::TerminalColours::egaColour(0x3F));
}

TEST(TerminalColours, TheBestFormTheTerminalOffersIsChosen) {
    struct Case {
        int colours;
        bool direct;
        bool announced;
        Depth depth;
    } const cases[] = {
        {0x1000000, true, false, Depth::direct},
        {0x1000000, false, false, Depth::indexed256},
        {256, true, false, Depth::indexed256},
        {256, false, false, Depth::indexed256},
        {88, false, false, Depth::sixteen},
        {16, false, false, Depth::sixteen},
        {8, false, false, Depth::eight},
        // Announced direct colour counts where the description gives 256 colours or more; with
        // fewer (GNU screen passes COLORTERM on under TERM=screen; the Linux console) it would
        // lose every colour.
        {256, false, true, Depth::direct},
        {0x1000000, false, true, Depth::direct},
        {88, false, true, Depth::sixteen},
        {16, false, true, Depth::sixteen},
        {8, false, true, Depth::eight},
        {0, false, true, Depth::eight},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::TerminalColours::depthFor(c.colours, c.direct, c.announced), c.depth)
            << c.colours << (c.announced ? " announced" : "");
    }
}

TEST(TerminalColours, OnlyTruecolorAnd24bitAnnounceDirectColour) {
    const std::pair<const char*, bool> cases[] = {
        {"truecolor", true}, {"24bit", true}, {nullptr, false},      {"", false},
        {"yes", false},      {"256", false},  {"truecolour", false}, {"truecolor ", false},
    };
    for (const auto& [value, announces] : cases) {
        EXPECT_EQ(Platform::TerminalColours::announcesDirectColour(value), announces)
            << (value ? value : "(unset)");
    }
}

// Whether a terminal's own sequence sends a colour as RGB: a palette index that happens to be 2,
// or a parameter 38 and 2 apart, must not pass for it.
TEST(TerminalColours, ADirectColourSequenceIsToldFromAnIndexedOne) {
    const std::pair<const char*, bool> cases[] = {
        {"\x1b[38;2;170;0;0m", true}, {"\x1b[48:2::0:0:0m", true},
        {"\x1b[1;38;2;1;2;3m", true}, {"\x1b[40m", false},
        {"\x1b[38;5;2m", false},      {"\x1b[48;5;2m", false},
        {"\x1b[38;5;38;2m", false},   {"\x1b[3;8;2m", false},
        {"\x1b[38;2;170;0;0", false}, {"", false},
    };
    for (const auto& [sequence, direct] : cases) {
        EXPECT_EQ(Platform::TerminalColours::setsDirectColour(sequence), direct) << sequence + 1;
    }
}

}  // namespace
