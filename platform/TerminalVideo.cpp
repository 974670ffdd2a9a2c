// Rendering the grid with the terminal library. Cells become wide characters (code page 437 glyphs
// in a UTF-8 locale) in colour pairs of the palette colour on black; only damaged rows are copied
// into the library's screen, which in turn sends only what changed. The signal path cannot call
// the library, so the sequences that give the screen back and take it again are fixed when the
// terminal is probed and written with write(2).
#include "platform/TerminalVideo.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <optional>

#include "platform/LateReports.h"
#include "platform/RestoreStack.h"
#include "platform/Signals.h"
#include "platform/TerminalGlyphs.h"

#include <ncurses.h>

namespace Platform {

namespace {

constexpr std::uint8_t graphicsMode = 0x10;

// The signal path's view of the shown terminal: fixed buffers, no allocation.
constexpr std::size_t sequenceCapacity = 256;
char leaveBytes[sequenceCapacity];
std::size_t leaveLength = 0;
char enterBytes[sequenceCapacity];
std::size_t enterLength = 0;
int signalDescriptor = -1;
volatile std::sig_atomic_t screenShown = 0;
TerminalVideo* activeDisplay = nullptr;
bool restoreStepRegistered = false;

void copySequence(const std::string& from, char* to, std::size_t& length) {
    length = std::min(from.size(), sequenceCapacity);
    std::memcpy(to, from.data(), length);
}

void writeFromSignal(const char* bytes, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(signalDescriptor, bytes + done, length - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void leaveFromSignal() {
    if (screenShown != 0) {
        const int savedErrno = errno;
        writeFromSignal(leaveBytes, leaveLength);
        errno = savedErrno;
    }
}

void enterFromSignal() {
    if (screenShown != 0) {
        const int savedErrno = errno;
        writeFromSignal(enterBytes, enterLength);
        errno = savedErrno;
    }
}

// The terminal device a descriptor is open on. /dev/tty names whichever terminal controls the
// process, so the kernel is asked for the device behind it.
std::optional<dev_t> terminalDevice(int fd) {
    unsigned int device = 0;
    if (::ioctl(fd, TIOCGDEV, &device) == 0) {
        return static_cast<dev_t>(device);
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISCHR(status.st_mode)) {
        return status.st_rdev;
    }
    return std::nullopt;
}

bool utf8Locale() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

TerminalVideo::TerminalVideo(int fd, const char* terminalName)
    : TerminalVideo(fd, terminalName, probeTerminal(fd, terminalName)) {}

TerminalVideo::TerminalVideo(int fd, const char* terminalName, TerminalInfo info)
    : GridVideo(3, info.canShowProgramScreen()),
      fd_(fd),
      terminalName_(terminalName == nullptr ? "" : terminalName),
      info_(std::move(info)),
      depth_(TerminalColours::depthFor(info_.colours, info_.directColour)),
      utf8_(utf8Locale()) {
    // The nearest-colour search is far too slow for every cell of every flush.
    for (std::size_t colour = 0; colour < 64; ++colour) {
        terminalColours_[colour] =
            TerminalColours::terminalColour(static_cast<std::uint8_t>(colour), depth_);
    }
}

TerminalVideo::~TerminalVideo() {
    giveBack();
    if (screen_ != nullptr) {
        if (!libraryModesSet_ && output_ != nullptr) {
            // Set up but never shown: what the library holds for the terminal (taking the
            // alternate screen, and giving it back) must not reach it now.
            const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (null >= 0) {
                ::dup2(null, ::fileno(output_));
                ::close(null);
            }
        }
        delscreen(screen_);
    }
    if (output_ != nullptr) {
        std::fclose(output_);
    }
    if (input_ != nullptr) {
        std::fclose(input_);
    }
    if (activeDisplay == this) {
        activeDisplay = nullptr;
    }
}

bool programScreenShownOn(int fd) {
    if (screenShown == 0) {
        return false;
    }
    const std::optional<dev_t> shown = terminalDevice(signalDescriptor);
    return shown.has_value() && terminalDevice(fd) == shown;
}

void TerminalVideo::setVideoMode(std::uint8_t videoMode) {
    GridVideo::setVideoMode(videoMode);
    if (videoMode == graphicsMode && colourDisplay()) {
        show();
    } else {
        giveBack();
    }
}

bool TerminalVideo::supportsVideoMode(std::uint8_t videoMode) {
    if (videoMode != graphicsMode) {
        return GridVideo::supportsVideoMode(videoMode);
    }
    if (!info_.canShowProgramScreen()) {
        noteFailure(missingScreenNote(info_, terminalName_.c_str()));
        return false;
    }
    return prepare();
}

void TerminalVideo::noteFailure(const std::string& note) {
    if (!failureNoted_ && !note.empty()) {
        failureNoted_ = true;
        LateReports::keep(note.data(), note.size());
    }
}

bool TerminalVideo::prepare() {
    if (screen_ != nullptr) {
        return true;
    }
    if (prepareFailed_ || !info_.canShowProgramScreen()) {
        return false;
    }
    // Our own handlers, so the terminal library does not put in its own.
    Signals::installResizeWatch();
    Signals::installJobControl();
    // The library writes through its own stream on a copy of the descriptor, which may be open
    // for writing only (`> /dev/tty`). It never reads keys (the keyboard watch does that), so its
    // input is the null device.
    errno = 0;
    const int outputFd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 3);
    output_ = outputFd >= 0 ? ::fdopen(outputFd, "w") : nullptr;
    if (output_ == nullptr && outputFd >= 0) {
        ::close(outputFd);
    }
    input_ = output_ != nullptr ? std::fopen("/dev/null", "re") : nullptr;
    termios found{};
    const bool haveModes = ::tcgetattr(fd_, &found) == 0;
    if (input_ != nullptr) {
        screen_ = newterm(terminalName_.c_str(), output_, input_);
    }
    // The set-up switched the terminal to the library's modes; until the screen is shown the
    // modes stay as they were. (The library's own way back would send what it holds for the
    // screen.)
    if (haveModes) {
        ::tcsetattr(fd_, TCSANOW, &found);
    }
    if (screen_ == nullptr) {
        const int cause = errno;
        prepareFailed_ = true;
        if (input_ != nullptr) {
            std::fclose(input_);
            input_ = nullptr;
        }
        if (output_ != nullptr) {
            std::fclose(output_);
            output_ = nullptr;
        }
        std::string note = "velkra: the screen could not be set up on \"" + terminalName_ + "\"";
        if (cause != 0) {
            note += std::string(" (") + std::strerror(cause) + ")";
        }
        note += cause == ENOMEM ? "; free memory or raise the limit (ulimit -v)\n"
                                : "; run it in a colour terminal (TERM such as xterm-256color)\n";
        noteFailure(note);
        return false;
    }
    set_term(screen_);
    return true;
}

void TerminalVideo::show() {
    if (showing_) {
        flush();  // the grid was cleared: the screen follows
        return;
    }
    if (!prepare()) {
        return;  // the grid alone: the question before the mode set has said why
    }
    const bool first = !libraryModesSet_;
    set_term(screen_);
    if (first) {
        libraryModesSet_ = true;
        // The library's set-up switches to cbreak, which lets the signal keys back in: no signal
        // keys, no flow control, no echo while the screen is shown.
        raw();
        noecho();
        // Keys typed during the run must neither be read nor cut an update short.
        typeahead(-1);
        start_color();
        leaveok(stdscr, TRUE);
        scrollok(stdscr, FALSE);
        cchar_t blank;
        const wchar_t space[2] = {L' ', L'\0'};
        setcchar(&blank, space, A_NORMAL, pairFor(0), nullptr);
        wbkgrndset(stdscr, &blank);
    } else {
        clearok(curscr, TRUE);
    }
    curs_set(0);

    activeDisplay = this;
    signalDescriptor = fd_;
    copySequence(info_.leaveSequence, leaveBytes, leaveLength);
    copySequence(info_.enterSequence, enterBytes, enterLength);
    if (!restoreStepRegistered) {
        restoreStepRegistered = true;
        RestoreStack::push({&TerminalVideo::giveBackActive, &leaveFromSignal, &enterFromSignal});
    }
    showing_ = true;
    screenShown = 1;
    Signals::takeResize();
    adoptTerminalSize();
    werase(stdscr);
    for (int row = 0; row < rowCount; ++row) {
        renderRow(row);
    }
    clearDamage();
    wnoutrefresh(stdscr);
    doupdate();
}

void TerminalVideo::giveBack() {
    if (!showing_) {
        return;
    }
    set_term(screen_);
    endwin();
    if (output_ != nullptr) {
        std::fflush(output_);
    }
    showing_ = false;
    screenShown = 0;
}

void TerminalVideo::giveBackActive() {
    // The stack spends this step now; a later show registers it anew.
    restoreStepRegistered = false;
    if (activeDisplay != nullptr) {
        activeDisplay->giveBack();
    }
}

void TerminalVideo::adoptTerminalSize() {
    winsize size{};
    if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return;
    }
    if (size.ws_row != LINES || size.ws_col != COLS) {
        resize_term(size.ws_row, size.ws_col);
    }
}

short TerminalVideo::pairFor(std::uint8_t attribute) {
    const std::uint8_t colour = palette()[attribute & 0x0F];
    const int wanted = terminalColours_[colour & 0x3F];
    for (short i = 0; i < pairCount_; ++i) {
        if (pairColours_[i] == wanted) {
            return static_cast<short>(i + 1);
        }
    }
    if (pairCount_ >= 64 || pairCount_ + 1 >= COLOR_PAIRS) {
        return 0;  // never with the program's palette: it uses far fewer colours than pairs
    }
    pairColours_[pairCount_] = wanted;
    ++pairCount_;
    init_extended_pair(pairCount_, wanted, TerminalColours::terminalBlack(depth_));
    return pairCount_;
}

void TerminalVideo::renderRow(int row) {
    if (row >= LINES) {
        return;  // a terminal smaller than the grid shows the part that fits
    }
    const int width = std::min(COLS, static_cast<int>(columnCount));
    cchar_t cells[columnCount];
    for (int column = 0; column < width; ++column) {
        const Cell c = cell(row, column);
        const wchar_t glyph[2] = {
            utf8_ ? static_cast<wchar_t>(TerminalGlyphs::unicodeGlyph(c.character))
                  : static_cast<wchar_t>(TerminalGlyphs::asciiGlyph(c.character)),
            L'\0'};
        setcchar(&cells[column], glyph, A_NORMAL, pairFor(c.attribute), nullptr);
    }
    mvwadd_wchnstr(stdscr, row, 0, cells, width);
}

void TerminalVideo::flush() {
    GridVideo::flush();
    if (!showing_) {
        clearDamage();
        return;
    }
    bool everything = false;
    if (Signals::takeResize()) {
        adoptTerminalSize();
        everything = true;
    }
    if (Signals::takeRedraw()) {
        // The signal path put the terminal's modes and attributes back behind the library's back.
        reset_prog_mode();
        vid_attr(A_NORMAL, 0, nullptr);
        everything = true;
    }
    const Damage& damage = this->damage();
    if (!everything && !damage.any()) {
        return;
    }
    const bool allRows = everything || damage.cleared || damage.palette;
    if (everything || damage.cleared) {
        werase(stdscr);
    }
    if (everything) {
        clearok(curscr, TRUE);
    }
    for (int row = 0; row < rowCount; ++row) {
        if (allRows || damage.rows.test(static_cast<std::size_t>(row))) {
            renderRow(row);
        }
    }
    clearDamage();
    wnoutrefresh(stdscr);
    doupdate();
}

void TerminalVideo::teletype(std::uint8_t character, std::uint8_t attribute) {
    if (!showing_ && character != 7) {
        writeRaw(character);
    }
    GridVideo::teletype(character, attribute);
}

void TerminalVideo::beep() {
    GridVideo::beep();
    if (showing_) {
        ::beep();
    } else {
        writeRaw(7);
    }
}

void TerminalVideo::writeRaw(std::uint8_t byte) {
    const char c = static_cast<char>(byte);
    while (::write(fd_, &c, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace Platform
