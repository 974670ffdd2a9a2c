// The renderer without a terminal: its bytes decoded onto a small terminal's screen and compared
// with the picture they should draw (rows of text, and under them the cells' attributes), and,
// where the encoding itself matters, the exact bytes of an update: only changed cells, one cursor
// address a span, a colour sequence where the colour changes, nothing at all for no change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "TerminalScreen.h"
#include "display/GridVideo.h"
#include "display/ScreenRender.h"
#include "display/TerminalGlyphs.h"

namespace {

namespace Render = Platform::ScreenRender;
using Platform::GridVideo;
using TestSupport::TerminalScreen;

constexpr std::uint8_t renderGraphicsMode = 0x10;

// The 6-bit colours of the attributes as the program's mode starts (its palette).
constexpr std::uint8_t startColours[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// An xterm-like terminal, written down by hand: ANSI cursor addresses, each 6-bit colour as the
// 256-colour index of the same number on black (index 0), the clear on black.
Render::Capabilities ansiTerminal(Render::Glyphs glyphs = Render::Glyphs::unicode,
                                  bool lastCellScrolls = false) {
    Render::Capabilities capabilities;
    for (int row = 0; row < Render::rowCount; ++row) {
        for (int column = 0; column < Render::columnCount; ++column) {
            capabilities
                .cursorAddresses[static_cast<std::size_t>(row * Render::columnCount + column)] =
                "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
        }
    }
    for (std::size_t colour = 0; colour < capabilities.colours.size(); ++colour) {
        capabilities.colours[colour] = "\x1b[40m\x1b[38;5;" + std::to_string(colour) + "m";
    }
    capabilities.clear = "\x1b[m\x1b[40m\x1b[2J";
    capabilities.glyphs = glyphs;
    capabilities.lastCellScrolls = lastCellScrolls;
    return capabilities;
}

// A terminal whose sequences are marks that read in an expectation: "<row,column>" for a cursor
// address, "{colour}" for a colour, "<clear>".
Render::Capabilities markedTerminal(bool lastCellScrolls = false) {
    Render::Capabilities capabilities;
    for (int row = 0; row < Render::rowCount; ++row) {
        for (int column = 0; column < Render::columnCount; ++column) {
            capabilities
                .cursorAddresses[static_cast<std::size_t>(row * Render::columnCount + column)] =
                "<" + std::to_string(row) + "," + std::to_string(column) + ">";
        }
    }
    for (std::size_t colour = 0; colour < capabilities.colours.size(); ++colour) {
        capabilities.colours[colour] = "{" + std::to_string(colour) + "}";
    }
    capabilities.clear = "<clear>";
    capabilities.glyphs = Render::Glyphs::ascii;
    capabilities.lastCellScrolls = lastCellScrolls;
    return capabilities;
}

// The program's screen as it is drawn on: the grid in the program's mode (blank, black), and what
// the renderer has sent for it.
class Screen {
public:
    explicit Screen(Render::Capabilities capabilities, int windowRows = 0, int windowColumns = 0)
        : capabilities_(std::move(capabilities)) {
        grid.setVideoMode(renderGraphicsMode);
        shown_.windowRows = windowRows;
        shown_.windowColumns = windowColumns;
    }

    void put(int row, int column, const std::string& text, std::uint8_t attribute) {
        grid.writeRun(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column),
                      reinterpret_cast<const std::uint8_t*>(text.data()),
                      static_cast<std::uint16_t>(text.size()), attribute);
    }

    std::string redraw() {
        std::string out;
        Render::pictureOf(grid, wanted_);
        Render::redraw(shown_, wanted_, capabilities_, out);
        return out;
    }
    std::string update() {
        std::string out;
        Render::pictureOf(grid, wanted_);
        Render::update(shown_, wanted_, capabilities_, out);
        return out;
    }
    // An update of the rows the grid's damage names, as the terminal display makes it.
    std::string updateDamaged() {
        const GridVideo::Damage& damage = grid.damage();
        const Render::Rows rows = damage.cleared || damage.palette ? Render::everyRow : damage.rows;
        std::string out;
        Render::pictureOf(grid, wanted_, rows);
        Render::update(shown_, wanted_, capabilities_, out, rows);
        grid.clearDamage();
        return out;
    }

    GridVideo grid;

private:
    Render::Capabilities capabilities_;
    Render::Shown shown_;
    Render::Picture wanted_{};
};

// The attribute a decoded colour stands for, as a hex digit; '.' for the terminal's own colour
// (never drawn), '?' for a colour no attribute has.
char attributeOf(int colour) {
    if (colour < 0) {
        return '.';
    }
    for (int attribute = 0; attribute < 16; ++attribute) {
        if (startColours[attribute] == colour) {
            return "0123456789abcdef"[attribute];
        }
    }
    return '?';
}

// The lines of a picture written as a raw string that starts on a line of its own.
std::vector<std::string> linesOf(std::string_view picture) {
    if (!picture.empty() && picture.front() == '\n') {
        picture.remove_prefix(1);
    }
    std::vector<std::string> lines;
    while (!picture.empty()) {
        const std::size_t end = std::min(picture.find('\n'), picture.size());
        lines.emplace_back(picture.substr(0, end));
        picture.remove_prefix(std::min(end + 1, picture.size()));
    }
    return lines;
}

// Compares the decoded screen with a picture: `text` its first rows (the rest are blank), and
// `attributes` beneath them the attribute of each cell as a hex digit, '.' for a cell never drawn,
// a blank for a cell left unchecked. Everything drawn is on black.
void expectPicture(const TerminalScreen& screen, std::string_view text,
                   std::string_view attributes) {
    std::string shownText;
    for (int row = 0; row < screen.rows(); ++row) {
        shownText += screen.text(row) + "\n";
    }
    std::string expectedText;
    const std::vector<std::string> textRows = linesOf(text);
    for (int row = 0; row < screen.rows(); ++row) {
        const std::size_t index = static_cast<std::size_t>(row);
        expectedText += (index < textRows.size() ? textRows[index] : "") + "\n";
    }
    EXPECT_EQ(shownText, expectedText);

    std::string expectedAttributes;
    std::string shownAttributes;
    const std::vector<std::string> attributeRows = linesOf(attributes);
    for (std::size_t row = 0; row < attributeRows.size(); ++row) {
        for (std::size_t column = 0; column < attributeRows[row].size(); ++column) {
            const char attribute = attributeRows[row][column];
            const TerminalScreen::Cell& cell =
                screen.at(static_cast<int>(row), static_cast<int>(column));
            shownAttributes += attribute == ' ' ? ' ' : attributeOf(cell.foreground);
            if (attribute != ' ' && attribute != '.') {
                EXPECT_EQ(cell.background, 0) << "not on black: " << row << "," << column;
            }
        }
        expectedAttributes += attributeRows[row] + "\n";
        shownAttributes += "\n";
    }
    EXPECT_EQ(shownAttributes, expectedAttributes);
    EXPECT_TRUE(screen.unknown.empty()) << screen.unknown.front();
}

TEST(ScreenRender, ARedrawDrawsThePictureOnBlackFromCornerToCorner) {
    Screen screen(ansiTerminal());
    screen.put(0, 0, "Velkra", 4);
    screen.put(1, 0, "A floating-point benchmark", 7);
    screen.put(4, 0, "Progress:  .2 %", 5);
    screen.put(4, 16, "!", 15);
    TerminalScreen terminal;
    terminal.feed(screen.redraw());
    expectPicture(terminal, R"(
Velkra
A floating-point benchmark


Progress:  .2 % !)",
                  R"(
4444440
777777777777777777777777770
0
0
5555555555555550f0)");
    EXPECT_EQ(terminal.at(24, 79).background, 0);
    EXPECT_EQ(terminal.at(24, 79).foreground, 0);
}

TEST(ScreenRender, UpdatesDrawEachNewPictureOverTheLast) {
    Screen screen(ansiTerminal());
    screen.put(4, 0, "Progress:  .2 %  ", 5);
    TerminalScreen terminal;
    terminal.feed(screen.redraw());

    screen.put(4, 10, " .4 %  ", 5);
    screen.put(6, 0, "Result:", 14);
    terminal.feed(screen.update());
    expectPicture(terminal, R"(




Progress:  .4 %

Result:)",
                  R"(




555555555555555

eeeeeee0)");

    // A palette change recolours what is drawn in the attribute, and nothing else.
    screen.grid.setPaletteEntry(5, startColours[2]);
    terminal.feed(screen.update());
    expectPicture(terminal, R"(




Progress:  .4 %

Result:)",
                  R"(




222222222222222

eeeeeee0)");

    // The grid cleared by a mode change: so is the screen.
    screen.grid.setVideoMode(renderGraphicsMode);
    terminal.feed(screen.update());
    expectPicture(terminal, "", R"(
000




000000000000000

00000000)");
}

TEST(ScreenRender, CodePageCharactersGoOutAsTheGlyphsChoose) {
    const std::string characters = {'\x01', '\x03', '\xB0', '\xC4', '\xDB', '\xE0', 'A', '\0'};
    for (const auto& [glyphs, shown] : {
             std::pair{Render::Glyphs::unicode, "\u263A\u2665\u2591\u2500\u2588\u03B1A"},
             std::pair{Render::Glyphs::ascii, "??????A"},
         }) {
        Screen screen(ansiTerminal(glyphs));
        screen.put(3, 0, characters, 15);
        TerminalScreen terminal;
        terminal.feed(screen.redraw());
        expectPicture(terminal, std::string("\n\n\n\n") + shown, "\n\n\n\nffffffff0");
    }
}

// A window smaller than the grid shows its top-left part and nothing spills into it; a terminal
// whose bottom-right cell scrolls keeps that cell unwritten when the grid reaches the window's
// corner.
TEST(ScreenRender, TheWindowTakesThePartOfTheGridThatFits) {
    struct Case {
        const char* name;
        int rows;
        int columns;
        bool lastCellScrolls;
        std::string topRow;
        std::string bottomRow;  // row 24, where the window has it
    };
    const std::string farRight = "top left" + std::string(52, ' ') + "far right";
    const std::string corner = std::string(72, ' ') + "cornerXY";
    const Case cases[] = {
        {"10x40", 10, 40, false, "top left", ""},
        {"10x40, the corner scrolls", 10, 40, true, "top left", ""},
        {"25x80", 25, 80, false, farRight, corner},
        {"25x80, the corner scrolls", 25, 80, true, farRight, corner.substr(0, 79)},
        {"30x100, the corner scrolls", 30, 100, true, farRight, corner},
        {"size not known", 0, 0, true, farRight, corner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen(ansiTerminal(Render::Glyphs::unicode, c.lastCellScrolls), c.rows, c.columns);
        screen.put(0, 0, "top left", 5);
        screen.put(0, 60, "far right", 5);
        screen.put(24, 72, "cornerXY", 5);
        TerminalScreen terminal(c.rows > 0 ? c.rows : 25, c.columns > 0 ? c.columns : 80);
        terminal.feed(screen.redraw());
        std::string text = c.topRow;
        if (!c.bottomRow.empty()) {
            text += std::string(24, '\n') + c.bottomRow;
        }
        expectPicture(terminal, text, "55555555");
    }
}

// The bytes of an update, in the marks of `markedTerminal`: after a redraw of "Progress:  .2 %"
// on row 4 in attribute 5 (the last cell drawn, the grid's last, is black), the grid is changed
// and the update's bytes are these.
struct UpdateCase {
    const char* name;
    void (*change)(Screen&);
    std::string bytes;
};

TEST(ScreenRender, AnUpdateSendsTheChangedCellsAlone) {
    const UpdateCase cases[] = {
        {"nothing changed", [](Screen&) {}, ""},
        {"the same text written again", [](Screen& s) { s.put(4, 0, "Progress:", 5); }, ""},
        {"one cell", [](Screen& s) { s.put(4, 10, " .4 %", 5); }, "<4,12>{5}4"},
        {"two cells of a row: one span, the cells between sent again",
         [](Screen& s) {
             s.put(4, 0, "p", 5);
             s.put(4, 4, "G", 5);
         },
         "<4,0>{5}progG"},
        {"a colour change within the span",
         [](Screen& s) {
             s.put(4, 11, "4", 14);
             s.put(4, 13, "!", 5);
         },
         "<4,11>{62}4{5}2!"},
        {"two rows, the colour set once",
         [](Screen& s) {
             s.put(4, 14, "!", 5);
             s.put(6, 0, "ok", 5);
         },
         "<4,14>{5}!<6,0>ok"},
        {"in the colour last drawn", [](Screen& s) { s.put(6, 2, "x", 0); }, "<6,2>x"},
        {"a palette change", [](Screen& s) { s.grid.setPaletteEntry(5, 3); },
         "<4,0>{3}Progress:  .2 %"},
        {"a palette change of an attribute nobody drew",
         [](Screen& s) { s.grid.setPaletteEntry(9, 3); }, ""},
        {"the last column", [](Screen& s) { s.put(3, 78, "ab", 5); }, "<3,78>{5}ab"},
    };
    for (const UpdateCase& c : cases) {
        Screen screen(markedTerminal());
        screen.put(4, 0, "Progress:  .2 %", 5);
        ASSERT_EQ(screen.redraw().substr(0, 19), "<clear><0,0>{0}    ");
        c.change(screen);
        EXPECT_EQ(screen.update(), c.bytes) << c.name;
        EXPECT_EQ(screen.update(), "") << c.name << ": a second update";
    }
}

// Where the cursor stands after an update spares the next one its address; after the last column
// it is not known, for terminals differ there.
TEST(ScreenRender, TheCursorLeftByAnUpdateIsUsedByTheNext) {
    Screen screen(markedTerminal());
    static_cast<void>(screen.redraw());
    screen.put(4, 10, "5", 5);
    EXPECT_EQ(screen.update(), "<4,10>{5}5");
    screen.put(4, 11, "0", 5);
    EXPECT_EQ(screen.update(), "0");
    screen.put(4, 13, "%", 5);
    EXPECT_EQ(screen.update(), "<4,13>%");
    screen.put(4, 79, "x", 5);
    EXPECT_EQ(screen.update(), "<4,79>x");
    screen.put(4, 79, "y", 5);
    EXPECT_EQ(screen.update(), "<4,79>y");
}

// After a clear the terminal's cursor and colour are not known: a second redraw sends what the
// first did, cursor addresses and colours included.
TEST(ScreenRender, ARedrawTrustsNothingTheTerminalShowed) {
    Screen screen(markedTerminal());
    screen.put(1, 0, "Velkra", 5);
    const std::string first = screen.redraw();
    ASSERT_EQ(first.substr(0, 15), "<clear><0,0>{0}");
    EXPECT_EQ(screen.redraw(), first);
}

TEST(ScreenRender, TheGridsLastCellInAScrollingCornerIsNeverSent) {
    const struct {
        const char* name;
        int rows;
        bool lastCellScrolls;
        std::string bytes;
    } cases[] = {
        {"the corner scrolls", 25, true, "<24,78>{5}Y"},
        {"delayed wrap", 25, false, "<24,78>{5}YZ"},
        {"a taller window", 26, true, "<24,78>{5}YZ"},
    };
    for (const auto& c : cases) {
        Screen screen(markedTerminal(c.lastCellScrolls), c.rows, 80);
        static_cast<void>(screen.redraw());
        screen.put(24, 78, "YZ", 5);
        EXPECT_EQ(screen.update(), c.bytes) << c.name;
    }
}

// Against the small terminal as the oracle: random pictures and random changes, each update of
// the damaged rows leaves the terminal showing exactly the picture, and an update of every row
// after it sends nothing.
TEST(ScreenRender, EveryUpdateLeavesThePictureOnTheTerminal) {
    std::mt19937 random(20270104);
    for (int trial = 0; trial < 20; ++trial) {
        const bool small = trial % 4 == 3;
        const int rows = small ? 12 : Render::rowCount;
        const int columns = small ? 50 : Render::columnCount;
        Screen screen(ansiTerminal(), rows, columns);
        TerminalScreen terminal(rows, columns);
        terminal.feed(screen.redraw());
        for (int step = 0; step < 30; ++step) {
            const int changes = static_cast<int>(random() % 6);
            for (int i = 0; i < changes; ++i) {
                std::string text(random() % 12 + 1, ' ');
                for (char& ch : text) {
                    ch = static_cast<char>(random() % 256);
                }
                screen.put(static_cast<int>(random() % 25), static_cast<int>(random() % 80), text,
                           static_cast<std::uint8_t>(random() % 16));
            }
            if (random() % 10 == 0) {
                screen.grid.setPaletteEntry(static_cast<std::uint8_t>(random() % 16),
                                            static_cast<std::uint8_t>(random() % 64));
            }
            terminal.feed(screen.updateDamaged());
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column) {
                    const GridVideo::Cell cell = screen.grid.cell(row, column);
                    const TerminalScreen::Cell& seen = terminal.at(row, column);
                    ASSERT_EQ(seen.glyph, Platform::TerminalGlyphs::unicodeGlyph(cell.character))
                        << "trial " << trial << " step " << step << " at " << row << "," << column;
                    ASSERT_EQ(seen.foreground, screen.grid.palette()[cell.attribute & 0x0F])
                        << "trial " << trial << " step " << step << " at " << row << "," << column;
                    ASSERT_EQ(seen.background, 0);
                }
            }
            ASSERT_EQ(screen.update(), "");
        }
        EXPECT_TRUE(terminal.unknown.empty()) << terminal.unknown.front();
    }
}

}  // namespace
