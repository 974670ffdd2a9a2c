// Whether a terminal has an alternate screen of the program's own, told from what its smcup and
// rmcup really do: real terminfo entries, the spellings of the switch, and the give-back of a
// terminal whose smcup only saves the window title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TerminalScreen.h"
#include "display/TerminalInfo.h"
#include "display/TerminalVideo.h"
#include "support/TerminalPty.h"

namespace {

using TestSupport::Pty;
using TestSupport::TerminalScreen;

struct EntryCase {
    const char* terminal;
    bool alternateScreen;
    bool fromNcursesTerm = false;  // the entry comes with Debian's ncurses-term, not ncurses-base
};

// smcup as each entry has it (ncurses 6.4).
const EntryCase entries[] = {
    {"xterm", true},  // \e[?1049h\e[22;0;0t
    {"xterm-256color", true},
    {"xterm-direct", true, true},
    {"xterm-direct2", false, true},  // \e[22;0;0t: the window title saved, no screen switched
    {"screen", true},  // \e[?1049h
    {"tmux", true},
    {"rxvt", true},  // \e7\e[?47h
    {"xterm-r6", true},
    {"linux", false},  // none
    {"vt100", false},
    {"dumb", false},
};

TEST(AlternateScreen, RealEntriesHaveOneOnlyWhereSmcupSwitchesAScreen) {
    std::vector<std::string> missing;
    for (const EntryCase& c : entries) {
        const Platform::TerminalInfo info = Platform::probeTerminal(-1, c.terminal);
        if (!info.known) {
            ASSERT_TRUE(c.fromNcursesTerm) << c.terminal << ": no terminfo entry";
            missing.push_back(c.terminal);
            continue;
        }
        EXPECT_EQ(info.alternateScreen, c.alternateScreen) << c.terminal;
    }
    if (!missing.empty()) {
        GTEST_SKIP() << "no terminfo entry for " << missing.front()
                     << " (Debian's ncurses-term has it)";
    }
}

TEST(AlternateScreen, OnlyASetAndResetOfMode47Or1047Or1049Counts) {
    struct Case {
        const char* enter;
        const char* leave;
        bool switches;
    } const cases[] = {
        {"\x1b[?1049h", "\x1b[?1049l", true},
        {"\x1b[?1049h\x1b[22;0;0t", "\x1b[?1049l\x1b[23;0;0t", true},
        {"\0337\x1b[?47h", "\x1b[2J\x1b[?47l\0338", true},  // octal: ESC 7, ESC 8
        {"\x1b[?1048h\x1b[?1047h", "\x1b[?1047l\x1b[?1048l", true},
        {"\x1b[?1;1049h", "\x1b[?1049;1l", true},  // among other modes
        {"\x9b?1049h", "\x9b?1049l", true},  // the 8-bit introducer
        {"\x1b[22;0;0t", "\x1b[23;0;0t", false},  // xterm-direct2: the title only
        {"\x1b[?7l", "\x1b[?7h", false},  // automatic margins
        {"\x1b[1049h", "\x1b[1049l", false},  // not a private mode
        {"\x1b[?10490h", "\x1b[?10490l", false},
        {"\x1b[?104h", "\x1b[?104l", false},
        {"\x1b[?1049l", "\x1b[?1049h", false},  // the wrong way round
        {"\x1b[?1049h", "", false},  // never left
        {"", "\x1b[?1049l", false},
        {"\x1b[?1049", "\x1b[?1049l", false},  // cut short
        {"?1049h", "?1049l", false},  // no introducer
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::switchesAlternateScreen(c.enter, c.leave), c.switches)
            << testing::PrintToString(std::string(c.enter)) << " "
            << testing::PrintToString(std::string(c.leave));
    }
}

// A terminal whose smcup switches no screen is given back as one without an alternate screen: the
// program's screen is cleared on the terminal's own colours and the cursor shown at the top-left
// corner, so that the shell does not go on among the program's rows. The description's own pair
// (the window title saved and restored) is still sent around the program's screen.
TEST(AlternateScreen, ATerminalWhoseSmcupSwitchesNoScreenIsClearedWhenGivenBack) {
    const char* const terminal = "xterm-direct2";
    if (!Platform::probeTerminal(-1, terminal).known) {
        GTEST_SKIP() << "no terminfo entry for " << terminal << " (Debian's ncurses-term has it)";
    }
    Pty pty;
    ASSERT_TRUE(pty.ok());
    Platform::TerminalVideo video(pty.slave, terminal);
    TerminalScreen screen;
    screen.feed("$ velkra\r\n");
    video.setVideoMode(0x10);
    const std::string result = "Result:  2.5";
    video.writeRun(6, 0, reinterpret_cast<const std::uint8_t*>(result.data()),
                   static_cast<std::uint16_t>(result.size()), 5);
    video.flush();
    const std::string shown = pty.drain();
    screen.feed(shown);
    EXPECT_EQ(shown.find("\x1b[22;0;0t"), 0u) << testing::PrintToString(shown);
    EXPECT_EQ(screen.text(6), result);

    video.setVideoMode(0x03);
    const std::string left = pty.drain();
    screen.feed(left);
    EXPECT_NE(left.find("\x1b[23;0;0t"), std::string::npos) << testing::PrintToString(left);
    EXPECT_FALSE(screen.alternate);
    EXPECT_TRUE(screen.cursorVisible);
    EXPECT_EQ(screen.allText(), std::string(25, '\n'));
    EXPECT_EQ(screen.cursorRow(), 0);
    EXPECT_EQ(screen.cursorColumn(), 0);
    EXPECT_EQ(screen.at(6, 0).foreground, -1);
    EXPECT_EQ(screen.at(6, 0).background, -1);
    EXPECT_TRUE(screen.unknown.empty()) << screen.unknown.front();
}

}  // namespace
