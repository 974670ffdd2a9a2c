// What the terminal's description tells the display: the note after a display that cannot be set
// up, the probe that will not load a description without the stack and descriptors the terminal
// library needs, and terminfo strings without their padding.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "display/TerminalInfo.h"

namespace {

Platform::TerminalInfo failedLoad(int error) {
    Platform::TerminalInfo i;
    i.typeSet = true;
    i.loadError = error;
    return i;
}

TEST(TerminalInfo, TheNoteAfterAFailedDisplayNamesWhatTheTerminalLacks) {
    const auto info = [](bool known, bool addressing, int colours, bool hardcopy = false) {
        Platform::TerminalInfo i;
        i.known = known;
        i.cursorAddressing = addressing;
        i.colours = colours;
        i.hardcopy = hardcopy;
        i.foreground = colours >= 8 ? "\x1b[3%p1%dm" : "";
        return i;
    };
    const std::string remedy = "; run it in a colour terminal (TERM such as xterm-256color)\n";
    struct Case {
        Platform::TerminalInfo info;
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
        {[] {
             Platform::TerminalInfo i;
             i.typeSet = true;
             return i;
         }(),
         "", "velkra: the terminal type is not known (TERM is empty)" + remedy},
        {info(false, false, 0), nullptr,
         "velkra: the terminal type is not known (TERM is not set)" + remedy},
        {info(true, true, 256), "xterm-256color", ""},
        {failedLoad(ENOMEM), "xterm-256color",
         "velkra: the description of terminal type \"xterm-256color\" could not be loaded (Cannot "
         "allocate memory); free memory or raise the limit (ulimit -v)\n"},
        {failedLoad(EMFILE), "tmux-256color",
         "velkra: the description of terminal type \"tmux-256color\" could not be loaded (Too "
         "many open files); close descriptors or raise the limit (ulimit -n)\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string_view(Platform::missingScreenNote(c.info, c.name)), c.note)
            << (c.name ? c.name : "(none)");
    }
}

// The stack note says what was checked for this run (the library's margin beyond the part in use)
// and suggests a limit with room for the next run's stack to start lower, by up to 8 KiB on x86-64
// and up to a page elsewhere, in steps of 16 KiB.
TEST(TerminalInfo, TheStackNoteGivesTheMarginCheckedAndALimitWithRoomForTheNextRun) {
    Platform::TerminalInfo info;
    info.stackLimit = 64 * 1024;
    info.stackNeeded = 128 * 1024 + 5 * 1024 + 512;  // 5.5 KiB in use
    const std::string note(std::string_view(Platform::missingScreenNote(info, "linux")));
    const std::string start =
        "velkra: the description of terminal type \"linux\" could not be loaded (the stack limit "
        "of 64 KiB is too small: the terminal library needs 128 KiB beyond the 6 KiB in use, about "
        "134 KiB); raise the limit (ulimit -s ";
    ASSERT_EQ(note.substr(0, start.size()), start) << note;
    ASSERT_EQ(note.substr(note.size() - 2), ")\n") << note;
    const unsigned long suggested = std::stoul(note.substr(start.size()));
    const long page = ::sysconf(_SC_PAGESIZE);
    const double room = static_cast<double>(std::max(8 * 1024L, page)) / 1024;
    EXPECT_EQ(suggested % 16, 0u) << note;
    EXPECT_GE(suggested, 133.5 + room) << note;
    EXPECT_LT(suggested, 133.5 + room + 16) << note;
}

// The probe of the program's own terminal type, run in a child with one limit lowered. The child's
// exit status says what the probe found: 10 + the load error, 1 for a stack shortfall, 0 for a
// description loaded.
int probedUnder(int resource, rlim_t limit) {
    rlimit lowered{};
    getrlimit(resource, &lowered);
    lowered.rlim_cur = limit;
    if (setrlimit(resource, &lowered) != 0) {
        return -1;
    }
    const Platform::TerminalInfo info = Platform::probeTerminal(STDERR_FILENO, "xterm-256color");
    if (info.stackNeeded != 0) {
        return info.stackNeeded > info.stackLimit ? 1 : -1;
    }
    return info.known ? 0 : 10 + info.loadError;
}

TEST(TerminalProbe, WithoutTheStackOrADescriptorTheLibraryNeedsTheCauseIsGiven) {
    // The lowest descriptor free now is the one the library would open the entry on: a limit there
    // leaves it none.
    const int lowestFree = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    EXPECT_EXIT(std::_Exit(probedUnder(RLIMIT_NOFILE, static_cast<rlim_t>(lowestFree))),
                ::testing::ExitedWithCode(10 + EMFILE), "");
    EXPECT_EXIT(std::_Exit(probedUnder(RLIMIT_STACK, 64 * 1024)), ::testing::ExitedWithCode(1), "");
    // With the limits as they are, the same probe loads the description.
    EXPECT_EXIT(std::_Exit(probedUnder(RLIMIT_NOFILE, static_cast<rlim_t>(lowestFree) + 8)),
                ::testing::ExitedWithCode(0), "");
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
    EXPECT_EQ(Platform::withoutPadding(nullptr), "");
}

}  // namespace
