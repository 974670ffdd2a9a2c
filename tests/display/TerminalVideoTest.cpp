// The terminal display on a pseudo-terminal, read back through a small terminal that decodes what
// it sent: the terminal is touched only while the program's mode is set, the alternate screen is
// taken and given back, an update rewrites only its cells, colours and glyphs, terminals that cannot
// show the mode, a small terminal and its resize, a continue, and standard error held back while
// the screen is shown.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "TerminalScreen.h"
#include "display/TerminalVideo.h"
#include "platform/LateReports.h"
#include "platform/LateReportsTesting.h"
#include "platform/LinuxProcess.h"
#include "support/TerminalPty.h"

namespace {

using TestSupport::Pty;
using TestSupport::TerminalScreen;

// Drives a display through its video calls on a pseudo-terminal's slave side, drains what arrives
// at the master side and feeds it to a decoding screen, whose cells are then checked. Most cases
// follow one path: set the graphics mode, put text with an attribute, flush, drain and feed, then
// switch to text mode where the return of the terminal matters. A drain also marks a point in
// time, since the next one returns just the bytes sent after it. Late reports are shared by the
// whole process, so the tests that use them clear them first. The last part compiles a terminal
// description of its own to check exact RGB colours.
constexpr std::uint8_t graphicsMode = 0x10;
constexpr std::uint8_t textMode = 0x03;

// Black in the 256-colour set, the background of every cell.
constexpr int black256 = 16;

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

// The casts narrow the position to 8 bits and the length to 16, so callers must keep to small
// values. A flush has to follow before the tests look for the text on the terminal.
void put(Platform::TerminalVideo& video, int row, int column, const std::string& text,
         std::uint8_t attribute) {
    video.writeRun(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column),
                   reinterpret_cast<const std::uint8_t*>(text.data()),
                   static_cast<std::uint16_t>(text.size()), attribute);
}

// The inner block ends the display's life before the drain, so bytes sent by its destructor would
// be caught as well as those sent by the calls.
TEST(TerminalDisplay, UntouchedUntilTheProgramsModeIsSet) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    const termios before = pty.modes();
    {
        Platform::TerminalVideo video(pty.slave, "xterm-256color");
        EXPECT_TRUE(video.supportsVideoMode(graphicsMode));
        video.readVideoState();
        video.readCursor();
        video.setCursorShape(6, 7);
        video.flush();
    }
    EXPECT_EQ(pty.drain(), "");
    EXPECT_TRUE(TestSupport::sameModes(before, pty.modes()));
}

// A terminal the display gives back: with an alternate screen the user's screen comes back as it
// was; without one (the Linux console) the program's screen is cleared on the terminal's own
// colours, the cursor shown at the top-left corner.
struct GiveBackCase {
    // The terminal type handed to the display, which decides the two values after it.
    const char* terminal;
    bool alternateScreen;
    int black;  // the background of the program's cells
};

TEST(TerminalDisplay, TheProgramsModeTakesTheScreenAndTheTextModeGivesItBack) {
    const GiveBackCase cases[] = {
        {"xterm-256color", true, black256},
        {"linux", false, 0},
    };
    for (const GiveBackCase& c : cases) {
        Pty pty;
        ASSERT_TRUE(pty.ok());
        const termios before = pty.modes();
        Platform::TerminalVideo video(pty.slave, c.terminal);
        TerminalScreen screen;
        // This goes straight to the decoder and not through the display. It stands for a shell's
        // screen and must be there again when the alternate screen is left.
        screen.feed("$ velkra\r\n");

        for (int round = 0; round < 2; ++round) {  // a second switch takes the screen anew
            video.setVideoMode(graphicsMode);
            EXPECT_TRUE(video.showing());
            put(video, 6, 0, "Result:  2.5", 5);
            video.flush();
            screen.feed(pty.drain());
            EXPECT_EQ(screen.alternate, c.alternateScreen) << c.terminal;
            EXPECT_FALSE(screen.cursorVisible) << c.terminal;
            EXPECT_EQ(screen.text(6), "Result:  2.5") << c.terminal;
            // The program's screen is black from corner to corner.
            EXPECT_EQ(screen.at(0, 0).background, c.black) << c.terminal;
            // The far corner is checked because a display that stops short, or scrolls on filling
            // the last cell, would leave another background there.
            EXPECT_EQ(screen.at(24, 79).background, c.black) << c.terminal;

            video.setVideoMode(textMode);
            EXPECT_FALSE(video.showing());
            screen.feed(pty.drain());
            EXPECT_FALSE(screen.alternate) << c.terminal;
            EXPECT_TRUE(screen.cursorVisible) << c.terminal;
            if (c.alternateScreen) {
                // One row with the prompt and 24 empty ones make up the 25 rows.
                EXPECT_EQ(screen.allText(), "$ velkra\n" + std::string(24, '\n')) << c.terminal;
            } else {
                EXPECT_EQ(screen.allText(), std::string(25, '\n')) << c.terminal;
                EXPECT_EQ(screen.cursorRow(), 0) << c.terminal;
                EXPECT_EQ(screen.cursorColumn(), 0) << c.terminal;
                // `allText` drops trailing blanks whatever their colour, so a leftover black
                // background would go unseen without this walk over the cells.
                for (int row = 0; row < screen.rows(); ++row) {
                    for (int column = 0; column < screen.columns(); ++column) {
                        ASSERT_EQ(screen.at(row, column).background, -1)
                            << c.terminal << " " << row << "," << column;
                        ASSERT_EQ(screen.at(row, column).foreground, -1)
                            << c.terminal << " " << row << "," << column;
                    }
                }
            }
            // Text written now has the terminal's own colours.
            TerminalScreen next = screen;
            // The '$' is fed to a copy, because on the real screen it would change what the second
            // round finds.
            next.feed("\r$");
            EXPECT_EQ(next.at(next.cursorRow(), 0).foreground, -1) << c.terminal;
            EXPECT_EQ(next.at(next.cursorRow(), 0).background, -1) << c.terminal;
            // The line settings are compared in each round, so a display that restores them once
            // but not after a second switch fails.
            EXPECT_TRUE(TestSupport::sameModes(before, pty.modes())) << c.terminal;
        }
        // The streamed message is evaluated only when the check fails, so `front` is not called on
        // an empty list.
        EXPECT_TRUE(screen.unknown.empty()) << c.terminal << ": " << screen.unknown.front();
    }
}

// The two drains separate the first full drawing from the update, so the size of the update can be
// measured by itself.
TEST(TerminalDisplay, AProgressUpdateRewritesItsCellsInAFewBytes) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    Platform::TerminalVideo video(pty.slave, "xterm-256color");
    TerminalScreen screen;
    video.setVideoMode(graphicsMode);
    put(video, 0, 0, "Velkra", 4);
    put(video, 1, 0, "A floating-point benchmark by the Velkra developers", 4);
    put(video, 4, 0, "Progress:  .2 %  ", 5);
    video.flush();
    screen.feed(pty.drain());
    EXPECT_EQ(screen.text(4), "Progress:  .2 %");

    // Written from column 10, the new text differs from the old in one cell: column 12 changes
    // from '2' to '4', and the other six characters are the same.
    put(video, 4, 10, " .4 %  ", 5);
    video.flush();
    const std::string update = pty.drain();
    screen.feed(update);
    EXPECT_EQ(screen.text(0), "Velkra");
    EXPECT_EQ(screen.text(1), "A floating-point benchmark by the Velkra developers");
    EXPECT_EQ(screen.text(4), "Progress:  .4 %");
    EXPECT_EQ(screen.at(4, 12).foreground, 127);
    EXPECT_EQ(screen.at(4, 12).background, black256);
    // A repaint of the row alone would be well over 80 bytes.
    EXPECT_LT(update.size(), 16U) << update;

    // Nothing changed: nothing is sent.
    video.flush();
    // The flush compares with what was last sent, so a second one without changes must stay
    // silent.
    EXPECT_EQ(pty.drain(), "");
    EXPECT_TRUE(screen.unknown.empty()) << screen.unknown.front();
}

TEST(TerminalDisplay, CellsShowInTheirPaletteColourOnBlack) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    Platform::TerminalVideo video(pty.slave, "xterm-256color");
    TerminalScreen screen;
    video.setVideoMode(graphicsMode);
    put(video, 0, 0, "red", 4);
    put(video, 1, 0, "magenta", 5);
    put(video, 2, 0, "white", 15);
    video.flush();
    screen.feed(pty.drain());
    EXPECT_EQ(screen.at(0, 0).foreground, 124);  // #AF0000 for EGA red #AA0000
    EXPECT_EQ(screen.at(1, 6).foreground, 127);
    EXPECT_EQ(screen.at(2, 4).foreground, 231);
    // The samples cover written cells, the cell just after "white" at column 5, and one in the
    // middle that no text ever reached.
    for (const auto& [row, column] : {std::pair{0, 0}, {1, 3}, {2, 0}, {2, 5}, {12, 40}}) {
        EXPECT_EQ(screen.at(row, column).background, black256) << row << "," << column;
    }

    // A palette change recolours what is already on the screen.
    video.setPaletteEntry(4, 2);
    // No text is written again here. The flush alone must resend the cells with attribute 4, now
    // in EGA colour 2, which is index 34.
    video.flush();
    screen.feed(pty.drain());
    EXPECT_EQ(screen.text(0), "red");
    EXPECT_EQ(screen.at(0, 2).foreground, 34);
    // Entry 5 was not changed, so its cells keep their magenta.
    EXPECT_EQ(screen.at(1, 0).foreground, 127);
    EXPECT_TRUE(screen.unknown.empty()) << screen.unknown.front();
}

TEST(TerminalDisplay, EightColourTerminalsGetTheNearestOfEight) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    Platform::TerminalVideo video(pty.slave, "xterm");
    ASSERT_TRUE(video.supportsVideoMode(graphicsMode));
    TerminalScreen screen;
    video.setVideoMode(graphicsMode);
    put(video, 0, 0, "red", 4);
    put(video, 1, 0, "magenta", 5);
    video.flush();
    screen.feed(pty.drain());
    // EGA counts red as 4 and the terminal counts it as 1, so a colour number passed through
    // untranslated would show up as blue here.
    EXPECT_EQ(screen.at(0, 0).foreground, 1);
    EXPECT_EQ(screen.at(1, 0).foreground, 5);
    EXPECT_EQ(screen.at(0, 0).background, 0);
    EXPECT_TRUE(screen.unknown.empty()) << screen.unknown.front();
}

TEST(TerminalDisplay, CodePageGlyphsShowAsTheirUnicodeCharacters) {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    Pty pty;
    ASSERT_TRUE(pty.ok());
    // The display is built after LC_ALL is set, so the UTF-8 locale is already in the environment
    // when it starts.
    Platform::TerminalVideo video(pty.slave, "xterm-256color");
    TerminalScreen screen;
    video.setVideoMode(graphicsMode);
    const std::string glyphs = {'\x01', '\x03', '\xB0', '\xC4', '\xDB', '\xE0', 'A'};
    put(video, 3, 0, glyphs, 15);
    video.flush();
    screen.feed(pty.drain());
    // Seven bytes become seven cells although most of the glyphs take three bytes in UTF-8. A
    // display that counted bytes as columns would fail here.
    EXPECT_EQ(screen.text(3), "\u263A\u2665\u2591\u2500\u2588\u03B1A");
    ::unsetenv("LC_ALL");
}

// The unusable types cover a terminal without cursor addressing, one without colours, an empty
// name, an unknown name and no name at all.
TEST(TerminalDisplay, TerminalsThatCannotShowTheProgramsMode) {
    const std::pair<const char*, bool> cases[] = {
        {"xterm-256color", true},
        {"xterm", true},
        {"linux", true},
        {"dumb", false},
        {"xterm-mono", false},
        {"", false},
        {"no-such-terminal-type", false},
        {nullptr, false},
    };
    for (const auto& [name, can] : cases) {
        Pty pty;
        ASSERT_TRUE(pty.ok());
        Platform::TerminalVideo video(pty.slave, name);
        EXPECT_EQ(video.supportsVideoMode(graphicsMode), can) << (name ? name : "(none)");
        // The video state must agree with the mode query, so that a program asking either way gets
        // the same answer.
        EXPECT_EQ(video.readVideoState().colourDisplay, can) << (name ? name : "(none)");
        EXPECT_TRUE(video.supportsVideoMode(textMode));
        // The answers must come from the terminal's description alone, since asking the terminal
        // itself would send bytes.
        EXPECT_EQ(pty.drain(), "");
    }
}

TEST(TerminalDisplay, StandardErrorOnTheShownTerminalWaitsForTheNormalScreen) {
    Pty shown;
    Pty other;
    ASSERT_TRUE(shown.ok() && other.ok());
    // Reports held back by an earlier test would otherwise be written out by `writeTo` below.
    Platform::LateReports::clearForTest();
    Platform::TerminalVideo video(shown.slave, "xterm-256color");
    video.setVideoMode(graphicsMode);
    // This drops the bytes that took the screen, so the next drain holds only what the error
    // output adds.
    shown.drain();

    // The two processes differ just in the descriptor their errors go to, which shows that holding
    // back depends on the terminal and not on the display being active somewhere.
    Platform::LinuxProcess onShown(-1, -1, shown.slave);
    Platform::LinuxProcess onOther(-1, -1, other.slave);
    onShown.writeError("report A\r\n", 10);
    onOther.writeError("report B\r\n", 10);
    EXPECT_FALSE(contains(shown.drain(), "report A")) << "drawn over the screen that goes away";
    EXPECT_TRUE(contains(other.drain(), "report B"));

    video.setVideoMode(textMode);
    // The held report comes out in this call, made after the switch to text mode so that it lands
    // on the normal screen.
    Platform::LateReports::writeTo(shown.slave);
    EXPECT_TRUE(contains(shown.drain(), "report A"));
    // Once the screen is given back standard error goes out at once.
    onShown.writeError("report C\r\n", 10);
    EXPECT_TRUE(contains(shown.drain(), "report C"));
}

TEST(TerminalDisplay, WriteOnlyTerminalShowsTheScreen) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    // The slave is opened a second time without read access, as with output redirected to a
    // terminal device. O_NOCTTY keeps it from becoming the test's controlling terminal.
    const int writeOnly = ::open(::ptsname(pty.master), O_WRONLY | O_NOCTTY);
    ASSERT_GE(writeOnly, 0);
    {
        // The display lives in its own block so that it is gone before its descriptor is closed.
        Platform::TerminalVideo video(writeOnly, "xterm-256color");
        ASSERT_TRUE(video.supportsVideoMode(graphicsMode));
        video.setVideoMode(graphicsMode);
        put(video, 4, 0, "Progress:  50 %", 5);
        video.flush();
        EXPECT_TRUE(video.showing());
        TerminalScreen screen;
        screen.feed(pty.drain());
        EXPECT_TRUE(screen.alternate);
        EXPECT_EQ(screen.text(4), "Progress:  50 %");
        video.setVideoMode(textMode);
        screen.feed(pty.drain());
        EXPECT_FALSE(screen.alternate);
    }
    ::close(writeOnly);
}

TEST(TerminalDisplay, TextBeforeTheScreenIsUsedGoesOutAsItIs) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    termios raw = pty.modes();
    // Raw mode turns output processing off. Otherwise the line discipline could turn "\r\n" into
    // "\r\r\n" and the exact comparison would fail.
    cfmakeraw(&raw);
    tcsetattr(pty.slave, TCSANOW, &raw);
    // This terminal type cannot show the graphics mode, so teletype output has to work without any
    // screen having been taken.
    Platform::TerminalVideo video(pty.slave, "dumb");
    for (const char c : std::string("Illegal function call\r\n\a")) {
        video.teletype(static_cast<std::uint8_t>(c), 7);
    }
    video.flush();
    EXPECT_EQ(pty.drain(), "Illegal function call\r\n\a");
}

TEST(TerminalDisplay, ASmallTerminalShowsThePartThatFitsAndAResizeRedrawsTheRest) {
    Pty pty(10, 40);
    ASSERT_TRUE(pty.ok());
    Platform::TerminalVideo video(pty.slave, "xterm-256color");
    TerminalScreen screen(10, 40);
    video.setVideoMode(graphicsMode);
    put(video, 0, 0, "top left", 5);
    // Columns from 40 and rows from 10 lie outside the window. These texts must be remembered,
    // because they are expected after the resize without being written again.
    put(video, 0, 60, "far right", 5);
    put(video, 20, 0, "low row", 5);
    put(video, 24, 72, "corner", 5);
    video.flush();
    screen.feed(pty.drain());
    // Nothing wrapped or scrolled into view: the top-left part of the grid, as it is.
    EXPECT_EQ(screen.allText(), "top left\n" + std::string(9, '\n'));

    pty.resize(25, 80);
    screen.resize(25, 80);
    // The signal is raised by hand after both sides have the new size, so the redraw in the next
    // flush already finds 25 by 80.
    std::raise(SIGWINCH);
    video.flush();
    screen.feed(pty.drain());
    // "top left" fills columns 0 to 7, and 52 blanks lead up to "far right" at column 60.
    EXPECT_EQ(screen.text(0), "top left" + std::string(52, ' ') + "far right");
    EXPECT_EQ(screen.text(20), "low row");
    EXPECT_EQ(screen.text(24), std::string(72, ' ') + "corner");
    EXPECT_TRUE(screen.unknown.empty()) << screen.unknown.front();
}

// The result on a terminal too small for the whole grid, or on one whose user nobody could wait
// for: once the terminal is given back, the last line printed on the program's screen is written
// again on the normal screen.
struct LastLineCase {
    // The sizes in the names are columns by rows, the reverse of the two fields that follow.
    const char* name;
    unsigned short rows;
    unsigned short columns;
    // What happens after the result is printed: a resize to this size (0: none), a scroll of the
    // window, a report through the system's output.
    unsigned short resizeRows = 0;
    // Used only when `resizeRows` is not 0.
    unsigned short resizeColumns = 0;
    bool scroll = false;
    bool report = false;
    // The exact bytes expected after the terminal is given back; an empty string means that
    // nothing may be written.
    std::string writtenAfterwards;
    bool nobodyWaitedFor = false;
};

TEST(TerminalDisplay, ATerminalTooSmallForTheGridGetsTheLastPrintedLineAfterwards) {
    // The text is put with a blank at its end, but the repeated line has none and closes with
    // "\r\n".
    const std::string result = "Result:  2.5\r\n";
    // The first rows bracket the limit: 80x24 and 79x25 each miss the grid by one and get the line
    // again, while 80x25 does not. The resized cases show that the size at the end counts, not the
    // one at the start.
    const LastLineCase cases[] = {
        {"20x5", 5, 20, 0, 0, false, false, result},
        {"80x24", 24, 80, 0, 0, false, false, result},
        {"79x25", 25, 79, 0, 0, false, false, result},
        {"80x25", 25, 80, 0, 0, false, false, ""},
        {"132x50", 50, 132, 0, 0, false, false, ""},
        {"resized up to 80x25", 10, 40, 25, 80, false, false, ""},
        {"resized down at the end", 25, 80, 5, 20, false, false, result},
        {"scrolled up a row", 5, 20, 0, 0, true, false, result},
        {"a report drawn after it", 5, 20, 0, 0, false, true, ""},
        {"80x25 nobody waited for", 25, 80, 0, 0, false, false, result, true},
        {"nobody waited for, a report after it", 25, 80, 0, 0, false, true, "", true},
    };
    for (const LastLineCase& c : cases) {
        Platform::LateReports::clearForTest();
        Pty pty(c.rows, c.columns);
        ASSERT_TRUE(pty.ok());
        termios exact = pty.modes();  // the bytes as written, no CR added before LF
        exact.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(pty.slave, TCSANOW, &exact);
        Platform::TerminalVideo video(pty.slave, "xterm-256color");
        video.setVideoMode(graphicsMode);
        put(video, 4, 0, "Progress:  100 %  ", 5);
        put(video, 6, 0, "Result:  2.5 ", 5);
        if (c.scroll) {
            // The result moves up from row 6 and is still the last line printed, so it must be
            // found at its new place.
            video.scrollUp(1, 0, 0, 0, 23, 79);
        }
        if (c.report) {
            // This output comes after the result, and the table then expects no repetition, even
            // where nobody was waited for.
            for (const char ch : std::string("\r\nOverflow\r\n")) {
                video.teletype(static_cast<std::uint8_t>(ch), 5);
            }
        }
        video.flush();
        if (c.nobodyWaitedFor) {
            // The request has to be made while the screen is still shown, before the switch to
            // text mode.
            video.keepLastLineAfterwards();
        }
        if (c.resizeRows != 0) {
            // The test raises no SIGWINCH and does not flush after this, so the switch to text
            // mode must take account of the new size by itself.
            pty.resize(c.resizeRows, c.resizeColumns);
        }
        // The drawing itself contains "Result:", so it has to be removed before the check for an
        // early repetition.
        pty.drain();
        video.setVideoMode(textMode);
        EXPECT_FALSE(contains(pty.drain(), "Result:")) << c.name << ": before the terminal is back";
        // The repeated line travels with the late reports: the switch to text mode leaves it
        // waiting, and this call writes it.
        Platform::LateReports::writeTo(pty.slave);
        EXPECT_EQ(pty.drain(), c.writtenAfterwards) << c.name;
    }
    Platform::LateReports::clearForTest();
}

// The first drawing is drained and thrown away. Everything the fresh screen shows at the end must
// therefore come from the flush after the signal, including the switch to the alternate screen and
// the hidden cursor.
TEST(TerminalDisplay, AContinueTakesTheScreenAgainAndRedrawsIt) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    Platform::TerminalVideo video(pty.slave, "xterm-256color");
    video.setVideoMode(graphicsMode);
    put(video, 6, 0, "Result:  2.5", 5);
    video.flush();
    pty.drain();

    // While the process was stopped the terminal showed and drew other things: a fresh terminal
    // stands for whatever it shows now.
    std::raise(SIGCONT);
    video.flush();
    TerminalScreen screen;
    screen.feed(pty.drain());
    EXPECT_TRUE(screen.alternate);
    EXPECT_FALSE(screen.cursorVisible);
    EXPECT_EQ(screen.text(6), "Result:  2.5");
    EXPECT_EQ(screen.at(6, 0).foreground, 127);
    EXPECT_EQ(screen.at(0, 0).background, black256);
    video.setVideoMode(textMode);
}

}  // namespace

namespace {

// A terminal that takes colours as RGB values, compiled into a private terminfo directory.
class DirectColourTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test runs going on at the same time out of each other's
        // directories.
        directory_ = ::testing::TempDir() + "velkra-terminfo-" + std::to_string(::getpid());
        const std::string source = directory_ + ".src";
        {
            // The stream lives in its own block so that the source is written and closed before
            // `tic` reads it.
            std::ofstream out(source);
            // Values below 8 go out as palette indexes and larger ones as RGB. For 0xAA0000, which
            // is 11141120, division by 65536 gives 170 and the other two parts give 0, so setaf
            // sends 38:2::170:0:0.
            out << "velkra-direct|direct-colour test terminal,\n"
                   "\tcolors#0x1000000, pairs#0x10000, RGB,\n"
                   "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38:2::%p1%{65536}%/%d:%p1%{256}%/"
                   "%{255}%&%d:%p1%{255}%&%d%;m,\n"
                   "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e48:2::%p1%{65536}%/%d:%p1%{256}%/"
                   "%{255}%&%d:%p1%{255}%&%d%;m,\n"
                   "\tuse=xterm-256color,\n";
        }
        // The -x option makes `tic` keep capabilities outside the standard set, here RGB, which
        // marks the colour values as direct.
        const std::string command = "mkdir -p " + directory_ + " && tic -x -o " + directory_ + " " +
                                    source + " >/dev/null 2>&1";
        // A missing `tic` or a failed compilation is recorded and not reported as a failure; the
        // test skips itself on it.
        compiled_ = std::system(command.c_str()) == 0;
        ::unlink(source.c_str());
        ::setenv("TERMINFO", directory_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("TERMINFO");
        std::error_code error;
        // With the error code argument the removal does not throw, and a directory that was never
        // created does not count as an error.
        std::filesystem::remove_all(directory_, error);
        EXPECT_FALSE(error) << "cannot remove " << directory_ << ": " << error.message();
    }

    std::string directory_;
    bool compiled_ = false;
};

// The fixture has set TERMINFO by now, so the display can find the private entry by its name.
TEST_F(DirectColourTerminal, ColoursGoOutAsTheirExactRgbValues) {
    if (!compiled_) {
        GTEST_SKIP() << "tic is not available";
    }
    Pty pty;
    ASSERT_TRUE(pty.ok());
    Platform::TerminalVideo video(pty.slave, "velkra-direct");
    EXPECT_EQ(video.colourDepth(), Platform::TerminalColours::Depth::direct);
    video.setVideoMode(graphicsMode);
    put(video, 0, 0, "red", 4);
    put(video, 1, 0, "magenta", 5);
    // Attribute 6 is EGA colour 20 in the default palette, red at two thirds with green at one
    // third, which gives (170, 85, 0).
    put(video, 2, 0, "brown", 6);
    video.flush();
    TerminalScreen screen;
    screen.feed(pty.drain());
    EXPECT_EQ(screen.at(0, 0).foreground, TerminalScreen::rgb(170, 0, 0));
    EXPECT_EQ(screen.at(1, 0).foreground, TerminalScreen::rgb(170, 0, 170));
    EXPECT_EQ(screen.at(2, 0).foreground, TerminalScreen::rgb(170, 85, 0));
    // Black too, which the entry's own sequence would send as palette index 0.
    EXPECT_EQ(screen.at(0, 0).background, TerminalScreen::rgb(0, 0, 0));
    // No text reached this cell, so its exact black comes from clearing the screen.
    EXPECT_EQ(screen.at(12, 40).background, TerminalScreen::rgb(0, 0, 0));
    EXPECT_TRUE(screen.unknown.empty()) << screen.unknown.front();
    video.setVideoMode(textMode);
}

}  // namespace
