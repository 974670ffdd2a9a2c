// The 6-bit EGA colours as the terminal shows them: their RGB value, the nearest colour of a
// terminal with 256, 16 or 8 colours, and the standard sequences of direct colour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform::TerminalColours {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class Depth { direct, indexed256, sixteen, eight };

// Bits 0, 1, 2: blue, green, red at two thirds; bits 3, 4, 5: the same at one third.
Rgb egaColour(std::uint8_t colour);

// The terminal's colour number for a 6-bit colour: 0xRRGGBB for direct colour, else the index of
// the nearest colour the terminal has (256: the 6x6x6 cube and the grey ramp; 16: the standard
// VGA set, bright colours from 8; 8: the nearest of 16 without its brightness, dark grey as grey).
int terminalColour(std::uint8_t colour, Depth depth);

// The colour number of black at each depth (the background of every cell).
int terminalBlack(Depth depth);

// The RGB value of a colour number at a depth (for the nearest-colour search and its tests).
Rgb paletteRgb(int index, Depth depth);

// The depth a terminal offers: direct colour, else 256, else 16, else 8 colours. `colours` is the
// terminal's colour count, `directFlag` whether its description says it takes RGB values, and
// `directAnnounced` whether COLORTERM announces direct colour, which counts only where the
// description gives 256 colours or more.
Depth depthFor(int colours, bool directFlag, bool directAnnounced = false);

// Whether the value of COLORTERM announces direct colour: "truecolor" or "24bit" (null: unset).
bool announcesDirectColour(const char* colourTerm);

// The SGR sequence that sets a direct colour as the foreground or the background:
// "\e[38;2;R;G;Bm" (48 for the background), or in the colon form "\e[38:2::R:G:Bm", whose empty
// field is the colour space.
std::string directColourSequence(bool background, Rgb colour, bool colonForm);

// Whether a sequence sets a direct colour (SGR 38 or 48 followed by 2) rather than a palette index.
bool setsDirectColour(std::string_view sequence);

}  // namespace Platform::TerminalColours
