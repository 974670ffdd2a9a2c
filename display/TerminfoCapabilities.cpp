// Cursor addresses and colour sequences through the terminal library's tiparm.
#include "display/TerminfoCapabilities.h"

#include <ncurses.h>
#include <term.h>

#include <cstddef>
#include <string>

namespace Platform {

namespace {

// A parameterised capability with its arguments filled in, padding marks dropped.
std::string formatted(const std::string& capability, int first, int second = 0) {
    if (capability.empty()) {
        return std::string();
    }
    return withoutPadding(tiparm(capability.c_str(), first, second));
}

// setf and setb number the colours blue-green-red where setaf counts red-green-blue.
int forOldColourSequence(int colour) {
    if (colour >= 16) {
        return colour;
    }
    return (colour & 0x08) | ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2);
}

// How colours are set on one terminal at one depth.
struct ColourForm {
    const TerminalInfo& info;
    TerminalColours::Depth depth;
    // The description's own direct-colour sequences serve (where they send RGB values); the form
    // of those that stand in for the rest.
    bool describedDirect = false;
    bool colonForm = false;

    // The sequence that sets a terminal colour number (as TerminalColours gives it for the depth).
    // In direct colour every colour goes out as its RGB value, never as a palette index, which the
    // user's theme may show as anything: the description's own sequence where it sends the value
    // as RGB, the standard one where it does not (xterm-direct sends values below 8, black among
    // them, as indices) or where only COLORTERM announced direct colour.
    std::string sequence(int colour, bool background) const {
        const std::string& capability = background ? info.background : info.foreground;
        if (depth != TerminalColours::Depth::direct) {
            return formatted(capability, info.ansiColours ? colour : forOldColourSequence(colour));
        }
        if (describedDirect) {
            std::string own = formatted(capability, colour);
            if (TerminalColours::setsDirectColour(own)) {
                return own;
            }
        }
        return TerminalColours::directColourSequence(
            background, TerminalColours::paletteRgb(colour, TerminalColours::Depth::direct),
            colonForm);
    }
};

}  // namespace

void makeCapabilities(ScreenRender::Capabilities& capabilities, const TerminalInfo& info,
                      TerminalColours::Depth depth, ScreenRender::Glyphs glyphs) {
    using ScreenRender::columnCount;
    using ScreenRender::rowCount;
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            capabilities.cursorAddresses[static_cast<std::size_t>(row * columnCount + column)] =
                formatted(info.cursorAddress, row, column);
        }
    }
    ColourForm form{info, depth};
    // The announcement in COLORTERM counts only for the depth; the description's own sequences
    // are used where the description itself gives direct colour.
    form.describedDirect = TerminalColours::depthFor(info.colours, info.directColour) ==
                           TerminalColours::Depth::direct;
    if (form.describedDirect) {
        const std::string white = formatted(info.foreground, 0xFFFFFF);
        form.colonForm =
            TerminalColours::setsDirectColour(white) && white.find(':') != std::string::npos;
    }
    const std::string blackBackground = form.sequence(TerminalColours::terminalBlack(depth), true);
    for (std::size_t colour = 0; colour < capabilities.colours.size(); ++colour) {
        // The nearest-colour search is far too slow for every cell of every flush.
        capabilities.colours[colour] =
            blackBackground +
            form.sequence(TerminalColours::terminalColour(static_cast<std::uint8_t>(colour), depth),
                          false);
    }
    // On the black background, so that a terminal larger than the grid shows black around it.
    capabilities.clear = info.resetAttributes + blackBackground + info.clearScreen;
    capabilities.glyphs = glyphs;
    // With automatic margins and no delayed wrap, a glyph in the bottom-right cell would scroll
    // the terminal.
    capabilities.lastCellScrolls = info.autoMargins && !info.newlineGlitch;
}

}  // namespace Platform
