// The terminal display's tables: EGA colours to RGB and to the nearest colour a terminal has, the
// code page 437 glyphs, and padding removed from terminfo strings.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/TerminalColours.h"
#include "platform/TerminalGlyphs.h"
#include "platform/TerminalInfo.h"

namespace {

using Platform::TerminalColours::Depth;
using Platform::TerminalColours::Rgb;

// Checks the terminal display's lookups against fixed tables. A six-bit EGA colour becomes RGB and
// then the number a terminal of a given Depth takes, while depthFor picks that Depth from what the
// terminal reports. The glyph tests cover the Unicode table and its ASCII fallback, and the last
// two tests cover the failure note and the padding filter. The tests share no state, so a new
// expectation is one more row in a table.
struct ColourCase {
    std::uint8_t colour;
    Rgb rgb;
    int direct;
    // Index in the xterm palette: 16 + 36r + 6g + b in the colour cube, whose levels are 0, 95,
    // 135, 175, 215 and 255, or 232 to 255 for greys. For brown, 170 is nearest to 175 (level 3)
    // and 85 to 95 (level 1), so 16 + 108 + 6 = 130.
    int indexed256;
    // Terminal order, where red is 1 and blue 4, the reverse of the EGA numbers; 8 to 15 are the
    // bright half.
    int sixteen;
    // Bright colours fall back to their base colour, 9 to 1 and 15 to 7, but dark grey becomes 7,
    // not black.
    int eight;
};

// The low three bits of a colour add 0xAA to blue, green and red, and the next three add 0x55. So
// 20 (binary 010100) is red 0xAA with green 0x55, and 60 (111100) is 0xFF5555.
TEST(TerminalColours, DefaultPaletteColoursAtEveryDepth) {
    // The greys show that ramp and cube compete: light grey is 170 per channel, two away from ramp
    // entry 248 (168) but five from the cube's 175. White is exact in the cube, hence 231.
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
        // The cast makes a failure print the colour as a number; a std::uint8_t would be streamed
        // as a character.
        SCOPED_TRACE(static_cast<int>(c.colour));
        EXPECT_EQ(Platform::TerminalColours::egaColour(c.colour), c.rgb);
        EXPECT_EQ(Platform::TerminalColours::terminalColour(c.colour, Depth::direct), c.direct);
        EXPECT_EQ(Platform::TerminalColours::terminalColour(c.colour, Depth::indexed256), c.indexed256);
        EXPECT_EQ(Platform::TerminalColours::terminalColour(c.colour, Depth::sixteen), c.sixteen);
        EXPECT_EQ(Platform::TerminalColours::terminalColour(c.colour, Depth::eight), c.eight);
    }
}

// Bits 6 and 7 are masked off: 0x44 & 0x3F is 0x04, and 0xFF & 0x3F is 0x3F, so no byte is out of
// range.
TEST(TerminalColours, OnlyTheSixLowBitsCount) {
    EXPECT_EQ(Platform::TerminalColours::egaColour(0x44), Platform::TerminalColours::egaColour(0x04));
    EXPECT_EQ(Platform::TerminalColours::egaColour(0xFF), Platform::TerminalColours::egaColour(0x3F));
}

// The direct flag counts only together with 0x1000000 colours; at 256 it changes nothing. A count
// between two forms drops to the lower one, so 88 colours are treated as sixteen.
TEST(TerminalColours, TheBestFormTheTerminalOffersIsChosen) {
    struct Case {
        int colours;
        bool direct;
        Depth depth;
    } const cases[] = {
        {0x1000000, true, Depth::direct}, {0x1000000, false, Depth::indexed256},
        {256, true, Depth::indexed256},   {256, false, Depth::indexed256},
        {88, false, Depth::sixteen},      {16, false, Depth::sixteen},
        {8, false, Depth::eight},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::TerminalColours::depthFor(c.colours, c.direct), c.depth) << c.colours;
    }
}

TEST(TerminalGlyphs, CodePage437PicturesLettersAndBoxes) {
    // The byte is held as an int so that the failure message shows it in hexadecimal, not as a
    // character.
    const std::pair<int, char32_t> cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x0F, U'\u263C'},
        {0x10, U'\u25BA'}, {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},
        {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9E, U'\u20A7'},
        {0xA8, U'\u00BF'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'},
        {0xC9, U'\u2554'}, {0xDB, U'\u2588'}, {0xDF, U'\u2580'}, {0xE0, U'\u03B1'},
        {0xE1, U'\u00DF'}, {0xEC, U'\u221E'}, {0xF8, U'\u00B0'}, {0xFE, U'\u25A0'},
        {0xFF, U' '},
    };
    for (const auto& [byte, glyph] : cases) {
        EXPECT_EQ(Platform::TerminalGlyphs::unicodeGlyph(static_cast<std::uint8_t>(byte)), glyph)
            << std::hex << byte;
    }
}

TEST(TerminalGlyphs, EveryByteButTheBlanksHasItsOwnGlyph) {
    // A slip in the table (a glyph entered twice) shows up as a duplicate; 0, 32 and 255 are the
    // three blanks of the character set.
    std::set<char32_t> seen;
    int blanks = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t glyph = Platform::TerminalGlyphs::unicodeGlyph(static_cast<std::uint8_t>(byte));
        // Blanks are counted and skipped before the duplicate check, since the second one would
        // fail the insertion.
        if (glyph == U' ') {
            ++blanks;
            continue;
        }
        EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " repeats a glyph";
        // A glyph below 0x20 would be a control code and would act on the terminal instead of
        // being drawn.
        EXPECT_GE(glyph, 0x20U);
    }
    // The exact count catches a table entry left as a space by mistake, which the duplicate check
    // skips.
    EXPECT_EQ(blanks, 3);
}

// Blank bytes stay blank, while a byte with a picture but no ASCII form becomes a question mark.
TEST(TerminalGlyphs, WithoutUtf8PrintableAsciiOnly) {
    EXPECT_EQ(Platform::TerminalGlyphs::asciiGlyph('M'), 'M');
    EXPECT_EQ(Platform::TerminalGlyphs::asciiGlyph(0), ' ');
    EXPECT_EQ(Platform::TerminalGlyphs::asciiGlyph(255), ' ');
    EXPECT_EQ(Platform::TerminalGlyphs::asciiGlyph(0xDB), '?');
    EXPECT_EQ(Platform::TerminalGlyphs::asciiGlyph(27), '?');  // never an escape to the terminal
}

TEST(TerminalInfo, TheNoteAfterAFailedDisplayNamesWhatTheTerminalLacks) {
    const auto info = [](bool known, bool addressing, int colours, bool hardcopy = false) {
        Platform::TerminalInfo i;
        i.known = known;
        i.cursorAddressing = addressing;
        i.colours = colours;
        i.hardcopy = hardcopy;
        return i;
    };
    const std::string remedy = "; run it in a colour terminal (TERM such as xterm-256color)\n";
    struct Case {
        Platform::TerminalInfo info;
        const char* name;
        // Empty when the terminal has everything the display needs.
        std::string note;
    };
    // The rows also fix which complaint wins: printing on paper is reported even with addressing
    // and 8 colours, and an unset name is reported before an unknown one. Eight colours are
    // enough, two are not.
    const Case cases[] = {
        {info(true, false, 0), "dumb", "velkra: terminal type \"dumb\" has no cursor addressing or colours" + remedy},
        {info(true, true, 0), "vt100", "velkra: terminal type \"vt100\" has no colours" + remedy},
        {info(true, true, 2), "mono", "velkra: terminal type \"mono\" has only 2 colours" + remedy},
        {info(true, false, 8), "glass", "velkra: terminal type \"glass\" has no cursor addressing" + remedy},
        {info(true, true, 8, true), "tty33", "velkra: terminal type \"tty33\" prints on paper and has no screen" + remedy},
        {info(false, false, 0), "nosuch", "velkra: terminal type \"nosuch\" is not known here (no terminfo entry)" + remedy},
        {info(false, false, 0), "", "velkra: the terminal type is not set (TERM is empty)" + remedy},
        {info(false, false, 0), nullptr, "velkra: the terminal type is not set (TERM is empty)" + remedy},
        {info(true, true, 256), "xterm-256color", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::missingScreenNote(c.info, c.name), c.note) << (c.name ? c.name : "(none)");
    }
}

// A terminfo delay such as $<50> is removed wherever it stands in the string. A lone dollar sign
// or a mark without its closing bracket is ordinary text and stays.
TEST(TerminalInfo, PaddingMarksAreDropped) {
    const std::pair<const char*, std::string> cases[] = {
        {"\x1b[?1049l", "\x1b[?1049l"},
        {"\x1b[H\x1b[2J$<50>", "\x1b[H\x1b[2J"},
        {"$<2*/>\x1b[m", "\x1b[m"},
        {"a$b", "a$b"},
        {"x$<unterminated", "x$<unterminated"},
        {"", ""},
    };
    for (const auto& [raw, clean] : cases) {
        EXPECT_EQ(Platform::withoutPadding(raw), clean);
    }
    EXPECT_EQ(Platform::withoutPadding(nullptr), "");
}

}  // namespace
