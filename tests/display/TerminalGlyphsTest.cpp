// The code page 437 glyphs the terminal display draws with, in UTF-8 and in plain ASCII.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "display/TerminalGlyphs.h"

namespace {

TEST(TerminalGlyphs, CodePage437PicturesLettersAndBoxes) {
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
        const char32_t glyph =
            Platform::TerminalGlyphs::unicodeGlyph(static_cast<std::uint8_t>(byte));
        if (glyph == U' ') {
            ++blanks;
            continue;
        }
        EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " repeats a glyph";
        EXPECT_GE(glyph, 0x20U);
    }
    EXPECT_EQ(blanks, 3);
}

TEST(TerminalGlyphs, WithoutUtf8PrintableAsciiOnly) {
    EXPECT_EQ(Platform::TerminalGlyphs::asciiGlyph('M'), 'M');
    EXPECT_EQ(Platform::TerminalGlyphs::asciiGlyph(0), ' ');
    EXPECT_EQ(Platform::TerminalGlyphs::asciiGlyph(255), ' ');
    EXPECT_EQ(Platform::TerminalGlyphs::asciiGlyph(0xDB), '?');
    EXPECT_EQ(Platform::TerminalGlyphs::asciiGlyph(27), '?');  // never an escape to the terminal
}

}  // namespace
