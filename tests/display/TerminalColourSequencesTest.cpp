// The colour sequences the program's screen sends, by terminal type and COLORTERM, read from the
// bytes as a pseudo-terminal receives them, and the colour each cell then has: the exact RGB value
// on a terminal that describes direct colour, or announces it with 256 colours or more, the nearest of the fixed 256-colour set
// on a 256-colour terminal, a palette index (the user's theme decides its RGB) on 8 and 16 colours.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TerminalScreen.h"
#include "display/TerminalVideo.h"
#include "support/TerminalPty.h"

namespace {

using TestSupport::Pty;
using TestSupport::TerminalScreen;

constexpr std::uint8_t graphicsModeNumber = 0x10;
constexpr std::uint8_t textModeNumber = 0x03;
constexpr std::uint8_t red = 4;  // the banner
constexpr std::uint8_t magenta = 5;  // progress and result

// What a decoded colour means as RGB: a direct value itself, an index of the 6x6x6 cube or the
// grey ramp its value in xterm's fixed 256-colour set, and nothing for indices 0..15, which the
// terminal's theme sets.
std::optional<int> meaning(int decoded) {
    if ((decoded & TerminalScreen::direct) != 0) {
        return decoded & 0xFFFFFF;
    }
    if (decoded < 16) {
        return std::nullopt;
    }
    if (decoded >= 232) {
        const int grey = 8 + 10 * (decoded - 232);
        return grey << 16 | grey << 8 | grey;
    }
    const auto level = [](int step) { return step == 0 ? 0 : 55 + 40 * step; };
    const int cube = decoded - 16;
    return level(cube / 36) << 16 | level(cube / 6 % 6) << 8 | level(cube % 6);
}

// The sequences of a red cell, a magenta cell, the black background and the black text of the
// blank cells, and what they mean.
struct Expected {
    std::string red;
    std::string magenta;
    std::string black;
    std::string blackText;
    // No value: a palette index, whose RGB the terminal's theme sets.
    std::optional<int> redRgb = std::nullopt;
    std::optional<int> magentaRgb = std::nullopt;
    std::optional<int> blackRgb = std::nullopt;
};

const Expected eightColours{
    .red = "\x1b[31m", .magenta = "\x1b[35m", .black = "\x1b[40m", .blackText = "\x1b[30m"};
// The nearest of the fixed colours: AF0000 for AA0000, AF00AF for AA00AA.
const Expected nearest256{.red = "\x1b[38;5;124m",
                          .magenta = "\x1b[38;5;127m",
                          .black = "\x1b[48;5;16m",
                          .blackText = "\x1b[38;5;16m",
                          .redRgb = 0xAF0000,
                          .magentaRgb = 0xAF00AF,
                          .blackRgb = 0x000000};
const Expected sixteenOf88{.red = "\x1b[38;5;1m",
                           .magenta = "\x1b[38;5;5m",
                           .black = "\x1b[48;5;0m",
                           .blackText = "\x1b[38;5;0m"};
const Expected standardDirect{.red = "\x1b[38;2;170;0;0m",
                              .magenta = "\x1b[38;2;170;0;170m",
                              .black = "\x1b[48;2;0;0;0m",
                              .blackText = "\x1b[38;2;0;0;0m",
                              .redRgb = 0xAA0000,
                              .magentaRgb = 0xAA00AA,
                              .blackRgb = 0x000000};
// The description's own colon form; black, which it would send as index 0, in the same form.
const Expected describedDirect{.red = "\x1b[38:2::170:0:0m",
                               .magenta = "\x1b[38:2::170:0:170m",
                               .black = "\x1b[48:2::0:0:0m",
                               .blackText = "\x1b[38:2::0:0:0m",
                               .redRgb = 0xAA0000,
                               .magentaRgb = 0xAA00AA,
                               .blackRgb = 0x000000};

struct TerminalCase {
    const char* terminal;
    Expected plain;  // COLORTERM unset or not announcing direct colour
    Expected announced;  // COLORTERM truecolor or 24bit
    bool fromNcursesTerm = false;  // the entry comes with Debian's ncurses-term, not ncurses-base
};

const TerminalCase terminals[] = {
    {"xterm", eightColours, eightColours},
    {"xterm-256color", nearest256, standardDirect},
    {"tmux-256color", nearest256, standardDirect},
    {"screen-256color", nearest256, standardDirect},
    {"xterm-direct", describedDirect, describedDirect, true},
    // Fewer than 256 colours: COLORTERM is not the terminal's own word there (GNU screen 4 passes
    // it on to its windows and drops direct-colour sequences; the Linux console has none).
    {"screen", eightColours, eightColours},
    {"linux", eightColours, eightColours},
    {"rxvt-unicode", sixteenOf88, sixteenOf88},
};

struct ColourTermCase {
    const char* value;  // null: unset
    bool announces;
};

const ColourTermCase colourTerms[] = {
    {nullptr, false}, {"truecolor", true}, {"24bit", true}, {"yes", false}};

// The parameters of every SGR sequence in the bytes, each once.
std::set<std::string> sgrSequences(const std::string& bytes) {
    std::set<std::string> found;
    for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
         at = bytes.find("\x1b[", at + 2)) {
        std::size_t end = at + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) {
            ++end;
        }
        if (end < bytes.size() && bytes[end] == 'm') {
            found.insert(bytes.substr(at, end + 1 - at));
        }
    }
    return found;
}

TEST(TerminalColourSequences, EachCellGetsItsColourExactlyWhereTheTerminalCanShowIt) {
    std::vector<std::string> missing;
    for (const TerminalCase& t : terminals) {
        for (const ColourTermCase& ct : colourTerms) {
            const std::string name =
                std::string(t.terminal) + " COLORTERM=" + (ct.value ? ct.value : "(unset)");
            SCOPED_TRACE(name);
            const Expected& e = ct.announces ? t.announced : t.plain;
            Pty pty;
            ASSERT_TRUE(pty.ok());
            Platform::TerminalVideo video(pty.slave, t.terminal, ct.value);
            if (!video.supportsVideoMode(graphicsModeNumber)) {
                ASSERT_TRUE(t.fromNcursesTerm) << "cannot show the screen";
                missing.push_back(t.terminal);
                continue;
            }
            video.setVideoMode(graphicsModeNumber);
            const std::string banner = "Velkra";
            const std::string progress = "Progress:  .2 %  ";
            video.writeRun(0, 0, reinterpret_cast<const std::uint8_t*>(banner.data()),
                           static_cast<std::uint16_t>(banner.size()), red);
            video.writeRun(4, 0, reinterpret_cast<const std::uint8_t*>(progress.data()),
                           static_cast<std::uint16_t>(progress.size()), magenta);
            video.flush();
            const std::string bytes = pty.drain(5);
            video.setVideoMode(textModeNumber);
            pty.drain(5);

            // The bytes: the three colour sequences and the reset, nothing else that sets a colour
            // (no palette index beside an exact value, no palette redefined).
            const std::set<std::string> expected = {e.red, e.magenta, e.black, e.blackText,
                                                    "\x1b[m"};
            EXPECT_EQ(sgrSequences(bytes), expected);
            EXPECT_EQ(bytes.find("\x1b]"), std::string::npos) << "an operating-system command";

            TerminalScreen screen;
            screen.feed(bytes);
            for (int column = 0; column < static_cast<int>(banner.size()); ++column) {
                EXPECT_EQ(meaning(screen.at(0, column).foreground), e.redRgb) << column;
            }
            EXPECT_EQ(meaning(screen.at(4, 0).foreground), e.magentaRgb);
            EXPECT_EQ(meaning(screen.at(4, 15).foreground), e.magentaRgb);
            if (!e.redRgb) {
                // The theme's red and magenta: indices 1 and 5 of the standard order.
                EXPECT_EQ(screen.at(0, 0).foreground, 1);
                EXPECT_EQ(screen.at(4, 0).foreground, 5);
                EXPECT_EQ(screen.at(0, 0).background, 0);
            }
            // Written cells, cells the clear left blank, and the far corner: all on black.
            for (const auto& [row, column] :
                 {std::pair{0, 0}, {4, 8}, {2, 10}, {12, 40}, {24, 79}}) {
                EXPECT_EQ(meaning(screen.at(row, column).background), e.blackRgb)
                    << row << "," << column;
                EXPECT_NE(screen.at(row, column).background, -1) << row << "," << column;
            }
            EXPECT_EQ(meaning(screen.at(12, 40).foreground), e.blackRgb);
            EXPECT_TRUE(screen.unknown.empty()) << screen.unknown.front();
        }
    }
    if (!missing.empty()) {
        GTEST_SKIP() << "no terminfo entry for " << missing.front()
                     << " (Debian's ncurses-term has it)";
    }
}

}  // namespace
