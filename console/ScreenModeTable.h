// Screen mode descriptors: one constant record per available console mode, copied into the console
// state when the mode is selected, and the table from the adapter's video mode to the console mode.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/Video.h"

namespace Console {

using Argument = std::optional<int>;

struct State;

// The operations that differ between modes. The colour statement takes the console's state, then
// foreground, background and border (each absent or already known to lie in 0..255), and raises
// error 5 for what the mode does not accept; it changes nothing unless every argument is
// acceptable.
struct ScreenModeOperations {
    void (*colourStatement)(State& state, const Argument& foreground, const Argument& background,
                            const Argument& border);
};

struct ScreenModeDescriptor {
    std::uint8_t mode;
    std::uint8_t videoMode;
    bool colourBurst;
    std::uint8_t columns;
    std::uint8_t rows;
    std::uint16_t pixelWidth;
    std::uint16_t pixelHeight;
    std::uint16_t displaySegment;  // display memory address (segment)
    std::uint8_t highestAttribute;  // the foreground limit of drawColour
    std::uint8_t highestPaletteColour;
    std::uint16_t pageSizeKB;  // also the address step between pages
    std::uint16_t displayMemoryKB;  // what the mode can address; last page = this / page size - 1
    std::uint8_t fillColour;
    std::uint8_t defaultForeground;
    Platform::Palette defaultPalette;
    std::uint8_t defaultBorder;
    bool graphics;
    ScreenModeOperations operations;
};

// The descriptor of an available mode (0, the start text mode, and 9), or null.
const ScreenModeDescriptor* findScreenMode(int mode);

// The console mode number for a video mode found on the adapter at start.
std::uint8_t consoleModeForVideoMode(std::uint8_t videoMode);

constexpr std::uint8_t lastPage(const ScreenModeDescriptor& descriptor) {
    return static_cast<std::uint8_t>(descriptor.displayMemoryKB / descriptor.pageSizeKB - 1);
}

}  // namespace Console
