// The terminfo probe. It loads the entry with setupterm, copies what it needs and frees the entry
// again; the display formats its sequences from the copies. Before it loads anything it makes sure
// the library will have the stack, the heap and the descriptor it needs: the library does not check
// its own allocations (it dies in strlen of a failed one) and its reader keeps the whole entry on
// the stack.
#include "display/TerminalInfo.h"

#include <fcntl.h>
#include <ncurses.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/ShownText.h"

namespace Platform {

namespace {

// What loading an entry takes, measured on xterm-256color, linux, tmux-256color, vt100 and dumb
// alike: some 105 KiB of stack for the library's reader; some 30 KiB of heap for the entry and the
// formatting buffers of tiparm, and 18 KiB more for the display's sequences made from them. The
// margins leave room for other builds of the library; a larger heap margin would refuse runs that
// fit.
constexpr std::size_t stackMargin = 128 * 1024;
constexpr std::size_t heapMargin = 48 * 1024;
constexpr std::size_t kibibyte = 1024;

// The kernel starts each process's stack a random distance below its top: up to 8 KiB on x86-64,
// up to a page on others. The part in use moves by that much from run to run with the same
// arguments and environment, so the limit the note suggests leaves room for it.
std::size_t stackStartVariation() {
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::size_t eight = 8 * kibibyte;
    return page > 0 && static_cast<std::size_t>(page) > eight ? static_cast<std::size_t>(page)
                                                              : eight;
}

std::size_t kibibytesUp(std::size_t bytes) { return (bytes + kibibyte - 1) / kibibyte; }

// How much of the main thread's stack is in use here: from the top of the stack, where the kernel
// put the program's path (and a null word above it), down to this frame. Zero when that cannot be
// told (another thread, no path in the auxiliary vector).
std::size_t stackInUse() {
    if (::gettid() != ::getpid()) {
        return 0;
    }
    const unsigned long path = ::getauxval(AT_EXECFN);
    if (path == 0) {
        return 0;
    }
    const auto top = static_cast<std::uintptr_t>(path) +
                     std::strlen(reinterpret_cast<const char*>(path)) + 1 + sizeof(void*);
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return here < top ? top - here : 0;
}

// Fills in the load error when the stack limit, the heap or the descriptors would not carry the
// library through the load; true when everything needed is there.
bool roomToLoad(int fd, TerminalInfo& info) {
    rlimit stack{};
    if (::getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY) {
        const std::size_t used = stackInUse();
        const std::size_t needed = used + stackMargin;
        if (used != 0 && needed > stack.rlim_cur) {
            info.stackLimit = static_cast<std::size_t>(stack.rlim_cur);
            info.stackNeeded = needed;
            return false;
        }
    }
    // A trial block from the same allocator: when it cannot be had, neither can the library's. Once
    // freed it stays in the allocator's free memory (well below the size the allocator would map
    // and unmap on its own), where the library's small blocks are taken from.
    void* trial = std::malloc(heapMargin);
    // The block must really be obtained: the compiler may not drop the pair as unused.
    asm volatile("" : : "r"(trial) : "memory");
    if (trial == nullptr) {
        info.loadError = ENOMEM;
        return false;
    }
    std::free(trial);
    // The library opens the entry's file: a descriptor must be free.
    const int spare = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (spare < 0 && errno == EMFILE) {
        info.loadError = EMFILE;
        return false;
    }
    if (spare >= 0) {
        ::close(spare);
    }
    return true;
}

bool present(const char* capability) {
    return capability != nullptr &&
           capability != reinterpret_cast<const char*>(static_cast<std::intptr_t>(-1));
}

std::string stringCapability(const char* name) {
    const char* value = tigetstr(name);
    return present(value) ? withoutPadding(value) : std::string();
}

// Whether a sequence holds a DEC private mode set (`final` 'h') or reset ('l') of one of the
// alternate-screen modes 47, 1047 and 1049, alone or among other modes of the same sequence
// ("\e[?1049h", "\e7\e[?47h", "\e[?1048h\e[?1047h"), with the 7-bit or the 8-bit introducer.
bool setsAlternateScreenMode(std::string_view sequence, char final) {
    for (std::size_t at = 0; at < sequence.size(); ++at) {
        std::size_t p = at;
        if (sequence[p] == '\x1b' && p + 1 < sequence.size() && sequence[p + 1] == '[') {
            p += 2;
        } else if (static_cast<unsigned char>(sequence[p]) == 0x9B) {
            p += 1;
        } else {
            continue;
        }
        if (p >= sequence.size() || sequence[p] != '?') {
            continue;
        }
        ++p;
        bool alternate = false;
        unsigned mode = 0;
        bool digits = false;
        for (; p < sequence.size(); ++p) {
            const char c = sequence[p];
            if (c >= '0' && c <= '9') {
                mode = std::min(mode * 10 + static_cast<unsigned>(c - '0'), 100000U);
                digits = true;
                continue;
            }
            alternate = alternate || (digits && (mode == 47 || mode == 1047 || mode == 1049));
            mode = 0;
            digits = false;
            if (c != ';') {
                break;
            }
        }
        if (p < sequence.size() && sequence[p] == final && alternate) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool switchesAlternateScreen(std::string_view enter, std::string_view leave) {
    // Many descriptions fill smcup and rmcup with something else: the window title saved and
    // restored (xterm-direct2), the automatic margins switched off, a page or a window selected on
    // old terminals. Only a pair that really sets and resets an alternate-screen mode gives the
    // user's screen back by itself; with anything else the program's screen is drawn over the
    // user's, which must then be cleared at the end.
    return setsAlternateScreenMode(enter, 'h') && setsAlternateScreenMode(leave, 'l');
}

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

ScreenNote missingScreenNote(const TerminalInfo& info, const char* terminalName) {
    constexpr std::string_view remedy =
        "; run it in a colour terminal (TERM such as xterm-256color)\n";
    ScreenNote note;
    if (terminalName == nullptr || *terminalName == '\0') {
        note += "velkra: the terminal type is not known (TERM is ";
        note += info.typeSet ? "empty)" : "not set)";
        note += remedy;
        return note;
    }
    if (!info.known && (info.stackNeeded != 0 || info.loadError != 0)) {
        note += "velkra: the description of terminal type \"";
        ShownText::appendTo(note, terminalName);
        note += "\" could not be loaded (";
        if (info.stackNeeded != 0) {
            // What was checked, for this run: the margin beyond the part of the stack in use. The
            // limit suggested is rounded up in steps of 16 KiB from there with room for the next
            // run's stack to start lower.
            constexpr std::size_t step = 16 * kibibyte;
            const std::size_t inUse =
                info.stackNeeded > stackMargin ? info.stackNeeded - stackMargin : 0;
            const std::size_t suggested =
                (info.stackNeeded + stackStartVariation() + step - 1) / step * step;
            note += "the stack limit of ";
            note.appendNumber(info.stackLimit / kibibyte);
            note += " KiB is too small: the terminal library needs ";
            note.appendNumber(stackMargin / kibibyte);
            note += " KiB beyond the ";
            note.appendNumber(kibibytesUp(inUse));
            note += " KiB in use, about ";
            note.appendNumber(kibibytesUp(info.stackNeeded));
            note += " KiB); raise the limit (ulimit -s ";
            note.appendNumber(suggested / kibibyte);
            note += ")\n";
            return note;
        }
        note += std::strerror(info.loadError);
        note += info.loadError == ENOMEM   ? "); free memory or raise the limit (ulimit -v)\n"
                : info.loadError == EMFILE ? "); close descriptors or raise the limit (ulimit -n)\n"
                : info.loadError == ENFILE ? "); the system has too many files open\n"
                                           : ")\n";
        return note;
    }
    note += "velkra: terminal type \"";
    ShownText::appendTo(note, terminalName);
    note += "\"";
    const bool colours = info.colours >= 8 && !info.foreground.empty();
    if (!info.known) {
        note += " is not known here (no terminfo entry)";
    } else if (info.hardcopy) {
        note += " prints on paper and has no screen";
    } else if (!info.cursorAddressing && !colours) {
        note += " has no cursor addressing or colours";
    } else if (!info.cursorAddressing) {
        note += " has no cursor addressing";
    } else if (!colours && info.colours >= 8) {
        note += " has no sequence that sets a colour";
    } else if (!colours && info.colours > 1) {
        note += " has only ";
        note.appendNumber(static_cast<unsigned>(info.colours));
        note += " colours";
    } else if (!colours) {
        note += " has no colours";
    } else {
        return ScreenNote();  // it lacks nothing
    }
    note += remedy;
    return note;
}

TerminalInfo probeTerminal(int fd, const char* terminalName) {
    TerminalInfo info;
    info.typeSet = terminalName != nullptr;
    if (terminalName == nullptr || *terminalName == '\0' || !roomToLoad(fd, info)) {
        return info;
    }
    TERMINAL* previous = cur_term;
    int error = 0;
    errno = 0;
    if (setupterm(terminalName, fd, &error) != OK) {
        // An entry that exists but could not be read in is a different failure from a missing one
        // (ENFILE: the system's file table was full when the library opened it).
        if (errno == ENOMEM || errno == EMFILE || errno == ENFILE) {
            info.loadError = errno;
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
    const std::string enterCursorMode = stringCapability("smcup");
    const std::string leaveCursorMode = stringCapability("rmcup");
    info.alternateScreen = switchesAlternateScreen(enterCursorMode, leaveCursorMode);
    // Without an alternate screen the program draws on the user's own screen. What it showed
    // before cannot come back, but no colour of the program may stay on a cell: the screen is
    // cleared once attributes and colours are the terminal's own again. A pair that switches no
    // screen is still sent around the program's screen, as the description asks of a program that
    // addresses the cursor (xterm-direct2's saves and restores the window title), and is left only
    // after the clear.
    info.leaveSequence =
        info.resetAttributes +
        (info.alternateScreen ? leaveCursorMode
                              : info.resetColours + info.clearScreen + leaveCursorMode) +
        stringCapability("cnorm");
    info.enterSequence = enterCursorMode + stringCapability("civis");
    TERMINAL* probed = cur_term;
    set_curterm(previous);
    del_curterm(probed);
    return info;
}

}  // namespace Platform
