// Colour conversion for the terminal display. Nearest means least squared distance in RGB; a tie
// goes to the lower colour number.
#include "platform/TerminalColours.h"

namespace Platform::TerminalColours {

namespace {

constexpr std::uint8_t twoThirds = 0xAA;
constexpr std::uint8_t oneThird = 0x55;

// The levels of the 256-colour cube.
constexpr std::uint8_t cubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The 16 VGA colours in terminal order: black, red, green, yellow, blue, magenta, cyan, white,
// then the bright ones.
constexpr Rgb vgaColours[16] = {
    {0x00, 0x00, 0x00}, {0xAA, 0x00, 0x00}, {0x00, 0xAA, 0x00}, {0xAA, 0x55, 0x00},
    {0x00, 0x00, 0xAA}, {0xAA, 0x00, 0xAA}, {0x00, 0xAA, 0xAA}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0xFF, 0x55, 0x55}, {0x55, 0xFF, 0x55}, {0xFF, 0xFF, 0x55},
    {0x55, 0x55, 0xFF}, {0xFF, 0x55, 0xFF}, {0x55, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

std::uint8_t level(std::uint8_t colour, int twoThirdsBit, int oneThirdBit) {
    int value = 0;
    if ((colour >> twoThirdsBit) & 1) {
        value += twoThirds;
    }
    if ((colour >> oneThirdBit) & 1) {
        value += oneThird;
    }
    return static_cast<std::uint8_t>(value);
}

int distance(const Rgb& a, const Rgb& b) {
    const int r = a.red - b.red;
    const int g = a.green - b.green;
    const int bl = a.blue - b.blue;
    return r * r + g * g + bl * bl;
}

int nearest(const Rgb& target, int first, int last, Depth depth) {
    int best = first;
    int bestDistance = distance(target, paletteRgb(first, depth));
    for (int i = first + 1; i <= last; ++i) {
        const int d = distance(target, paletteRgb(i, depth));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace

Rgb egaColour(std::uint8_t colour) {
    return Rgb{level(colour, 2, 5), level(colour, 1, 4), level(colour, 0, 3)};
}

Rgb paletteRgb(int index, Depth depth) {
    switch (depth) {
    case Depth::direct:
        return Rgb{static_cast<std::uint8_t>((index >> 16) & 0xFF),
                   static_cast<std::uint8_t>((index >> 8) & 0xFF),
                   static_cast<std::uint8_t>(index & 0xFF)};
    case Depth::indexed256:
        if (index < 16) {
            return vgaColours[index < 0 ? 0 : index];
        }
        if (index < 232) {
            const int cube = index - 16;
            return Rgb{cubeLevels[cube / 36], cubeLevels[(cube / 6) % 6], cubeLevels[cube % 6]};
        } else {
            const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
            return Rgb{grey, grey, grey};
        }
    case Depth::sixteen:
    case Depth::eight:
        break;
    }
    return vgaColours[index < 0 || index > 15 ? 0 : index];
}

int terminalColour(std::uint8_t colour, Depth depth) {
    const Rgb rgb = egaColour(colour);
    switch (depth) {
    case Depth::direct:
        return (rgb.red << 16) | (rgb.green << 8) | rgb.blue;
    case Depth::indexed256:
        // Colours 0..15 of a 256-colour terminal are themeable: only the cube and the ramp have
        // fixed values.
        return nearest(rgb, 16, 255, depth);
    case Depth::sixteen:
        return nearest(rgb, 0, 15, depth);
    case Depth::eight: {
        // The nearest of 16 without its brightness: a bright colour shows as its normal
        // counterpart, and dark grey as grey rather than vanish into black.
        const int of16 = nearest(rgb, 0, 15, Depth::sixteen);
        return of16 == 8 ? 7 : of16 & 7;
    }
    }
    return 0;
}

int terminalBlack(Depth depth) { return depth == Depth::indexed256 ? 16 : 0; }

Depth depthFor(int colours, bool directFlag) {
    if (directFlag && colours >= 0x1000000) {
        return Depth::direct;
    }
    if (colours >= 256) {
        return Depth::indexed256;
    }
    if (colours >= 16) {
        return Depth::sixteen;
    }
    return Depth::eight;
}

}  // namespace Platform::TerminalColours
