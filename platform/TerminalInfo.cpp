// The terminfo probe. It loads the entry with setupterm, copies what it needs and frees the entry
// again; the display formats its sequences from the copies.
#include "platform/TerminalInfo.h"

#include <ncurses.h>
#include <term.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace Platform {

namespace {

bool present(const char* capability) {
    return capability != nullptr &&
           capability != reinterpret_cast<const char*>(static_cast<std::intptr_t>(-1));
}

std::string stringCapability(const char* name) {
    const char* value = tigetstr(name);
    return present(value) ? withoutPadding(value) : std::string();
}

}  // namespace

std::string withoutPadding(const char* capability) {
    std::string out;
    if (!present(capability)) {
        return out;
    }
    for (const char* p = capability; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* q = p + 2;
            while (*q != '\0' && *q != '>') {
                ++q;
            }
            if (*q == '>') {
                p = q;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

std::string missingScreenNote(const TerminalInfo& info, const char* terminalName) {
    const std::string remedy = "; run it in a colour terminal (TERM such as xterm-256color)\n";
    if (terminalName == nullptr || *terminalName == '\0') {
        return "velkra: the terminal type is not set (TERM is empty)" + remedy;
    }
    const std::string type = std::string("velkra: terminal type \"") + terminalName + "\"";
    if (!info.known && info.loadError != 0) {
        return "velkra: the description of terminal type \"" + std::string(terminalName) +
               "\" could not be loaded (" + std::strerror(info.loadError) +
               "); free memory or raise the limit (ulimit -v)\n";
    }
    if (!info.known) {
        return type + " is not known here (no terminfo entry)" + remedy;
    }
    if (info.hardcopy) {
        return type + " prints on paper and has no screen" + remedy;
    }
    const bool colours = info.colours >= 8 && !info.foreground.empty();
    if (!info.cursorAddressing && !colours) {
        return type + " has no cursor addressing or colours" + remedy;
    }
    if (!info.cursorAddressing) {
        return type + " has no cursor addressing" + remedy;
    }
    if (!colours) {
        const std::string lack = info.colours >= 8 ? " has no sequence that sets a colour"
                                 : info.colours > 1
                                     ? " has only " + std::to_string(info.colours) + " colours"
                                     : " has no colours";
        return type + lack + remedy;
    }
    return std::string();
}

TerminalInfo probeTerminal(int fd, const char* terminalName) {
    TerminalInfo info;
    if (terminalName == nullptr || *terminalName == '\0') {
        return info;
    }
    TERMINAL* previous = cur_term;
    int error = 0;
    errno = 0;
    if (setupterm(terminalName, fd, &error) != OK) {
        // An entry that exists but could not be read in is a different failure from a missing one.
        if (errno == ENOMEM) {
            info.loadError = ENOMEM;
        }
        set_curterm(previous);
        return info;
    }
    info.known = true;
    info.cursorAddressing = present(tigetstr("cup"));
    info.hardcopy = tigetflag("hc") > 0 || tigetflag("gn") > 0;
    info.colours = tigetnum("colors");
    // RGB may be written as a flag, a number or a string.
    info.directColour = tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || present(tigetstr("RGB"));
    info.autoMargins = tigetflag("am") > 0;
    info.newlineGlitch = tigetflag("xenl") > 0;
    info.cursorAddress = stringCapability("cup");
    info.foreground = stringCapability("setaf");
    info.background = stringCapability("setab");
    if (info.foreground.empty()) {
        info.foreground = stringCapability("setf");
        info.background = stringCapability("setb");
        info.ansiColours = false;
    }
    info.clearScreen = stringCapability("clear");
    info.resetAttributes = stringCapability("sgr0");
    info.bellSequence = stringCapability("bel");
    info.resetColours = stringCapability("op");
    const std::string enterAlternate = stringCapability("smcup");
    const std::string leaveAlternate = stringCapability("rmcup");
    info.alternateScreen = !enterAlternate.empty() && !leaveAlternate.empty();
    // Without an alternate screen the program draws on the user's own screen. What it showed
    // before cannot come back, but no colour of the program may stay on a cell: the screen is
    // cleared once attributes and colours are the terminal's own again.
    info.leaveSequence =
        info.resetAttributes +
        (info.alternateScreen ? leaveAlternate : info.resetColours + info.clearScreen) +
        stringCapability("cnorm");
    info.enterSequence =
        (info.alternateScreen ? enterAlternate : std::string()) + stringCapability("civis");
    TERMINAL* probed = cur_term;
    set_curterm(previous);
    del_curterm(probed);
    return info;
}

}  // namespace Platform
