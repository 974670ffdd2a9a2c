// What the terminal's terminfo entry says it can do, read once without touching the terminal, and
// the fixed byte sequences the signal path writes to give the screen back or take it again.
#pragma once

#include <string>

namespace Platform {

struct TerminalInfo {
    bool known = false;  // the entry exists
    int loadError = 0;  // errno when an entry could not be loaded for want of memory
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
    bool alternateScreen = false;  // smcup and rmcup: a screen of the program's own
    // Give the program's screen back, cursor visible: attributes reset and the alternate screen
    // left (sgr0, rmcup, cnorm); without an alternate screen, attributes and colours reset and the
    // screen cleared on the terminal's own colours (sgr0, op, clear, cnorm).
    std::string leaveSequence;
    // Enter the alternate screen (where there is one), cursor hidden (smcup, civis).
    std::string enterSequence;

    // Cursor addressing and at least 8 colours (and a way to select them) on a screen.
    bool canShowProgramScreen() const {
        return known && cursorAddressing && !hardcopy && colours >= 8 && !foreground.empty();
    }
};

// Reads the entry named `terminalName` (null or empty: none) for the terminal open on `fd`.
TerminalInfo probeTerminal(int fd, const char* terminalName);

// The line for standard error after the program's screen could not be shown on this terminal: what
// the terminal lacks and what to do, ending in a line feed. Empty when it lacks nothing.
std::string missingScreenNote(const TerminalInfo& info, const char* terminalName);

// Drops terminfo padding marks ("$<5>", "$<2*/>") from a capability string.
std::string withoutPadding(const char* capability);

}  // namespace Platform
