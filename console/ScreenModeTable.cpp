// The screen modes the console offers: one constant record per mode with the colour statement that
// differs between them, and the table from the adapter's video mode to the console mode.
#include "console/ScreenModeTable.h"

#include "console/ConsoleInternal.h"
#include "console/ConsoleState.h"
#include "platform/Platform.h"

namespace Console {

namespace {

Platform::VideoDevice& video() { return Platform::video(); }

std::uint8_t byteOf(int value) { return static_cast<std::uint8_t>(value); }

using detail::illegalFunctionCall;

constexpr Platform::Palette egaDefaultPalette{0,  1,  2,  3,  4,  5,  20, 7,
                                              56, 57, 58, 59, 60, 61, 62, 63};

// Mode 9: foreground up to the highest attribute, background as the colour of palette entry 0,
// and no border.
void graphicsColourStatement(State& c, const Argument& foreground, const Argument& background,
                             const Argument& border) {
    if ((foreground && *foreground > c.descriptor->highestAttribute) ||
        (background && *background > c.descriptor->highestPaletteColour) || border) {
        illegalFunctionCall();
    }
    if (foreground) {
        c.foreground = byteOf(*foreground);
        c.drawColour = c.foreground;
    }
    if (background) {
        c.palette[0] = byteOf(*background);
        video().setPaletteEntry(0, c.palette[0]);
    }
}

// The text mode: foreground 0..15, background 0..7 (the attribute's high bits, also the colour
// that clearing and scrolling leave), border 0..15.
void textColourStatement(State& c, const Argument& foreground, const Argument& background,
                         const Argument& border) {
    if ((foreground && *foreground > c.descriptor->highestAttribute) ||
        (background && *background > 7) || (border && *border > 15)) {
        illegalFunctionCall();
    }
    if (foreground) {
        c.foreground = byteOf(*foreground);
    }
    if (background) {
        c.background = byteOf(*background);
        c.fillColour = byteOf(c.background << 4);
    }
    c.drawColour = byteOf(c.foreground | (c.background << 4));
    if (border) {
        c.border = byteOf(*border);
        video().setPalette(c.palette, c.border);
    }
}

constexpr ScreenModeDescriptor textModeDescriptor{
    .mode = 0,
    .videoMode = 0x03,
    .colourBurst = true,
    .columns = 80,
    .rows = 25,
    .pixelWidth = 640,
    .pixelHeight = 350,
    .displaySegment = 0xB800,
    .highestAttribute = 15,
    .highestPaletteColour = 63,
    .pageSizeKB = 4,
    .displayMemoryKB = 32,
    .fillColour = 0,
    .defaultForeground = 7,
    .defaultPalette = egaDefaultPalette,
    .defaultBorder = 0,
    .graphics = false,
    .operations = {&textColourStatement},
};

constexpr ScreenModeDescriptor mode9Descriptor{
    .mode = 9,
    .videoMode = 0x10,
    .colourBurst = false,
    .columns = 80,
    .rows = 25,
    .pixelWidth = 640,
    .pixelHeight = 350,
    .displaySegment = 0xA000,
    .highestAttribute = 15,
    .highestPaletteColour = 63,
    .pageSizeKB = 128,
    .displayMemoryKB = 256,
    .fillColour = 0,
    .defaultForeground = 15,
    .defaultPalette = egaDefaultPalette,
    .defaultBorder = 0,
    .graphics = true,
    .operations = {&graphicsColourStatement},
};

}  // namespace

const ScreenModeDescriptor* findScreenMode(int mode) {
    switch (mode) {
    case 0:
        return &textModeDescriptor;
    case 9:
        return &mode9Descriptor;
    default:
        return nullptr;  // 7, 8 and 10 are not offered on these displays
    }
}

std::uint8_t consoleModeForVideoMode(std::uint8_t videoMode) {
    switch (videoMode) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x07:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
        return 0;
    case 0x04:
    case 0x05:
        return 1;
    case 0x06:
        return 2;
    case 0x08:
        return 3;
    case 0x0D:
        return 7;
    case 0x0E:
        return 8;
    case 0x0F:
        return 10;
    case 0x10:
        return 9;
    case 0x11:
        return 11;
    case 0x12:
        return 12;
    case 0x13:
        return 13;
    case 0x40:
        return 4;
    default:
        return 0;
    }
}

}  // namespace Console
