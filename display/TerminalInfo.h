// What the terminal's terminfo entry says it can do, read once without touching the terminal, and
// the fixed byte sequences the signal path writes to give the screen back or take it again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/FixedText.h"

namespace Platform {

struct TerminalInfo {
    bool typeSet = false;  // TERM is set (perhaps to an empty string)
    bool known = false;  // the entry exists and was loaded
    // Why an entry could not be loaded at all: errno (ENOMEM, EMFILE, ENFILE), or, with
    // `stackNeeded` set, a stack limit too small for the terminal library's reader.
    int loadError = 0;
    std::size_t stackLimit = 0;  // bytes, as ulimit -s sets them
    std::size_t stackNeeded = 0;
    bool cursorAddressing = false;  // cup
    bool hardcopy = false;  // hc or gn: no screen to draw on
    int colours = 0;  // colors
    bool directColour = false;  // RGB: colours given as 0xRRGGBB
    bool autoMargins = false;  // am: writing the last column wraps
    bool newlineGlitch = false;  // xenl: ... but only at the next character
    // The sequences the display writes (padding dropped; parameterised ones unformatted).
    std::string cursorAddress;  // cup, row and column from 0
    std::string foreground;  // setaf, else setf (then `ansiColours` is false)
    std::string background;  // setab, else setb
    bool ansiColours = true;
    std::string clearScreen;  // clear
    std::string resetAttributes;  // sgr0
    std::string bellSequence;  // bel
    std::string resetColours;  // op
    // smcup and rmcup switch to a screen of the program's own and back (switchesAlternateScreen).
    bool alternateScreen = false;
    // Give the program's screen back, cursor visible: attributes reset and the alternate screen
    // left (sgr0, rmcup, cnorm); without an alternate screen, attributes and colours reset and the
    // screen cleared on the terminal's own colours (sgr0, op, clear, rmcup, cnorm).
    std::string leaveSequence;
    // The description's smcup (the alternate screen, where it switches one), cursor hidden
    // (smcup, civis); the rmcup of an smcup that switches no screen follows the clear above.
    std::string enterSequence;

    // Cursor addressing and at least 8 colours (and a way to select them) on a screen.
    bool canShowProgramScreen() const {
        return known && cursorAddressing && !hardcopy && colours >= 8 && !foreground.empty();
    }
};

// Reads the entry named `terminalName` (null: TERM not set; empty: none) for the terminal open on
// `fd`. The terminal library does not survive running out of memory, descriptors or stack while it
// reads an entry, so what it needs is checked first; a shortfall is a load error and the library is
// not called.
TerminalInfo probeTerminal(int fd, const char* terminalName);

// The line for standard error after the program's screen could not be shown on this terminal: what
// the terminal lacks, or why its description could not be loaded, and what to do, ending in a line
// feed, TERM shown as Platform::ShownText shows it (up to 800 bytes for its 200 escaped). Empty when
// it lacks nothing. Made without allocating: it is needed when memory ran out.
using ScreenNote = FixedText<1024>;
ScreenNote missingScreenNote(const TerminalInfo& info, const char* terminalName);

// Whether an smcup and rmcup pair (padding dropped) switches to an alternate screen and back: the
// first sets one of the private modes 47, 1047 or 1049, the second resets one.
bool switchesAlternateScreen(std::string_view enter, std::string_view leave);

// Drops terminfo padding marks ("$<5>", "$<2*/>") from a capability string.
std::string withoutPadding(const char* capability);

}  // namespace Platform
