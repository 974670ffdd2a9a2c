// What the terminal's description tells the display: the note after a display that cannot be set
// up, and terminfo strings without their padding.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/TerminalInfo.h"

namespace {

// Feeds hand-built terminal descriptions to missingScreenNote and raw terminfo strings to
// withoutPadding, and compares the complete text that comes back. No terminal or terminfo database
// is consulted by the tests themselves, so a row's fields and name are all that vary. A
// description that lacks nothing must give an empty note, and one that could not be loaded gets
// advice of its own.
TEST(TerminalInfo, TheNoteAfterAFailedDisplayNamesWhatTheTerminalLacks) {
    const auto info = [](bool known, bool addressing, int colours, bool hardcopy = false) {
        Platform::TerminalInfo i;
        i.known = known;
        i.cursorAddressing = addressing;
        i.colours = colours;
        i.hardcopy = hardcopy;
        // A terminal with at least 8 colours also carries the string that sets the foreground. It
        // prints its first parameter in decimal after the 3, so colour 4 gives ESC[34m.
        i.foreground = colours >= 8 ? "\x1b[3%p1%dm" : "";
        return i;
    };
    // The advice shared by the notes about an unsuitable or unknown terminal; a load failure ends
    // differently.
    const std::string remedy = "; run it in a colour terminal (TERM such as xterm-256color)\n";
    struct Case {
        Platform::TerminalInfo info;
        // May be null or empty; both give the note that TERM is not set.
        const char* name;
        std::string note;
    };
    const Case cases[] = {
        {info(true, false, 0), "dumb",
         "velkra: terminal type \"dumb\" has no cursor addressing or colours" + remedy},
        {info(true, true, 0), "vt100", "velkra: terminal type \"vt100\" has no colours" + remedy},
        {info(true, true, 2), "mono", "velkra: terminal type \"mono\" has only 2 colours" + remedy},
        {info(true, false, 8), "glass",
         "velkra: terminal type \"glass\" has no cursor addressing" + remedy},
        {info(true, true, 8, true), "tty33",
         "velkra: terminal type \"tty33\" prints on paper and has no screen" + remedy},
        {info(false, false, 0), "nosuch",
         "velkra: terminal type \"nosuch\" is not known here (no terminfo entry)" + remedy},
        {info(false, false, 0), "",
         "velkra: the terminal type is not set (TERM is empty)" + remedy},
        {info(false, false, 0), nullptr,
         "velkra: the terminal type is not set (TERM is empty)" + remedy},
        {info(true, true, 256), "xterm-256color", ""},
        {[] {
             Platform::TerminalInfo i;
             // Only the load error is set, and the note must report it instead of calling the type
             // unknown. The text in brackets is the C library's wording for ENOMEM, so this row
             // depends on the library's messages.
             i.loadError = ENOMEM;
             return i;
         }(),
         "xterm-256color",
         "velkra: the description of terminal type \"xterm-256color\" could not be loaded (Cannot "
         "allocate memory); free memory or raise the limit (ulimit -v)\n"},
    };
    for (const Case& c : cases) {
        // Whole notes are compared, including the final newline, so any change of wording must be
        // made here too.
        EXPECT_EQ(Platform::missingScreenNote(c.info, c.name), c.note)
            << (c.name ? c.name : "(none)");
    }
}

TEST(TerminalInfo, PaddingMarksAreDropped) {
    const std::pair<const char*, std::string> cases[] = {
        {"\x1b[?1049l", "\x1b[?1049l"},
        {"\x1b[H\x1b[2J$<50>", "\x1b[H\x1b[2J"},
        {"$<2*/>\x1b[m", "\x1b[m"},
        {"a$b", "a$b"},
        {"x$<unterminated", "x$<unterminated"},
        {"", ""},
    };
    for (const auto& [raw, clean] : cases) {
        EXPECT_EQ(Platform::withoutPadding(raw), clean);
    }
    // A null pointer counts as a string with nothing in it, and the result is an empty string.
    EXPECT_EQ(Platform::withoutPadding(nullptr), "");
}

}  // namespace
