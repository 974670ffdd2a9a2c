// The 6-bit EGA colours as the terminal shows them: their RGB value, and the nearest colour of a
// terminal with 256, 16 or 8 colours.
#pragma once

#include <cstdint>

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
// terminal's colour count, `directFlag` whether it takes RGB values.
Depth depthFor(int colours, bool directFlag);

}  // namespace Platform::TerminalColours
