// Colour conversion for the terminal display. Nearest means least squared distance in RGB; a tie
// goes to the lower colour number.
#include "display/TerminalColours.h"

#include <algorithm>
#include <vector>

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

Depth depthFor(int colours, bool directFlag, bool directAnnounced) {
    // COLORTERM is inherited: GNU screen passes it on to its windows (TERM=screen, 8 colours), and
    // a console login keeps whatever the session exported. Only a description of 256 colours or
    // more is taken to stand for a terminal that may know direct colour; one of fewer colours
    // would drop the sequences, or show them as text.
    if ((directFlag && colours >= 0x1000000) || (directAnnounced && colours >= 256)) {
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

bool announcesDirectColour(const char* colourTerm) {
    if (colourTerm == nullptr) {
        return false;
    }
    const std::string_view value = colourTerm;
    return value == "truecolor" || value == "24bit";
}

std::string directColourSequence(bool background, Rgb colour, bool colonForm) {
    const char* const separator = colonForm ? ":" : ";";
    std::string out = "\x1b[";
    out += background ? "48" : "38";
    out += separator;
    out += "2";
    out += separator;
    if (colonForm) {
        out += separator;  // no colour space
    }
    out += std::to_string(colour.red);
    out += separator;
    out += std::to_string(colour.green);
    out += separator;
    out += std::to_string(colour.blue);
    out += "m";
    return out;
}

bool setsDirectColour(std::string_view sequence) {
    if (!sequence.starts_with("\x1b[") || !sequence.ends_with("m")) {
        return false;
    }
    // The parameters between the bracket and the final m, each a number (-1: empty).
    std::vector<int> parameters;
    int value = -1;
    for (const char c : sequence.substr(2, sequence.size() - 3)) {
        if (c >= '0' && c <= '9') {
            value = std::min((value < 0 ? 0 : value * 10) + (c - '0'), 256);
        } else if (c == ';' || c == ':') {
            parameters.push_back(value);
            value = -1;
        } else {
            return false;  // not a colour sequence
        }
    }
    parameters.push_back(value);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if ((parameters[i] == 38 || parameters[i] == 48) && i + 1 < parameters.size()) {
            if (parameters[i + 1] == 2) {
                return true;
            }
            i += parameters[i + 1] == 5 ? 2U : 1U;  // an index: 5 and its number
        }
    }
    return false;
}

}  // namespace Platform::TerminalColours
