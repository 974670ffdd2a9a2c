// The display device: a grid of character cells with cursor, mode, pages and palette. It stands for
// the PC video BIOS functions the console relies on. Rows and columns here are 0-based, as the BIOS
// counts them; the console's own coordinates are 1-based.
#pragma once

#include <array>
#include <cstdint>

namespace Platform {

struct CursorState {
    std::uint8_t row = 0;  // 0-based
    std::uint8_t column = 0;  // 0-based
    std::uint8_t startLine = 6;
    std::uint8_t stopLine = 7;
};

// What the start hook reads from the adapter.
struct VideoState {
    std::uint8_t videoMode = 3;  // 80 x 25 colour text
    std::uint8_t columns = 80;
    std::uint8_t rows = 25;
    std::uint8_t activePage = 0;
    bool colourDisplay = true;  // an EGA- or VGA-class colour adapter and display
};

using Palette = std::array<std::uint8_t, 16>;  // attribute -> 6-bit EGA colour

class VideoDevice {
public:
    virtual ~VideoDevice() = default;

    virtual VideoState readVideoState() = 0;
    // Whether the display can show this video mode at all (a terminal without cursor addressing or
    // colours cannot show the graphics mode 10h).
    virtual bool supportsVideoMode(std::uint8_t videoMode) = 0;
    // Sets the mode: display cleared to colour 0, cursor at the top-left cell, page 0.
    virtual void setVideoMode(std::uint8_t videoMode) = 0;
    virtual void setPalette(const Palette& colours, std::uint8_t border) = 0;
    virtual void setPaletteEntry(std::uint8_t attribute, std::uint8_t colour) = 0;
    virtual void selectPage(std::uint8_t page) = 0;
    virtual CursorState readCursor() = 0;
    virtual void setCursorPosition(std::uint8_t row, std::uint8_t column) = 0;
    virtual void setCursorShape(std::uint8_t startLine, std::uint8_t stopLine) = 0;
    // Writes a run of characters on one row from (row, column); the hardware cursor is left alone.
    virtual void writeRun(std::uint8_t row, std::uint8_t column, const std::uint8_t* characters,
                          std::uint16_t count, std::uint8_t attribute) = 0;
    // Scrolls the rectangle up by `lines` (0 clears it), filling freed lines with `fillAttribute`.
    virtual void scrollUp(std::uint8_t lines, std::uint8_t fillAttribute, std::uint8_t top,
                          std::uint8_t left, std::uint8_t bottom, std::uint8_t right) = 0;
    // Teletype output at the hardware cursor, as the operating system's console output does it:
    // CR to column 0, LF one row down (the whole screen scrolls at the bottom), BEL beeps, every
    // other byte is drawn with `attribute` and the cursor advances, wrapping at the last column.
    // A display that is not showing the program's mode writes the byte to the terminal as it is.
    virtual void teletype(std::uint8_t character, std::uint8_t attribute) = 0;
    // The beep of character 7.
    virtual void beep() = 0;
    // Makes everything drawn so far visible.
    virtual void flush() = 0;
    // Nobody will have been waited for when the screen goes (no key can come): the last line
    // printed on it is written again where it stays readable once the screen is given back,
    // whatever the display's size. A display whose content stays anyway does nothing.
    virtual void keepLastLineAfterwards() {}
};

}  // namespace Platform
