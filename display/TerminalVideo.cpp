// Rendering the grid with the terminal's own sequences from terminfo. What the terminal shows is
// kept cell by cell (character and colour); a flush compares each damaged row with it and sends,
// for the span from the first to the last changed cell, the cursor address once, a colour
// sequence where the colour changes and the glyphs (code page 437 as UTF-8 in a UTF-8 locale),
// all in one write. A progress update so costs one write of some twenty bytes. Every cursor
// address and colour sequence is formatted once, when the mode is first asked for. The signal path
// cannot format anything, so the sequences that give the screen back and take it again are fixed
// when the terminal is probed and written with write(2).
#include "display/TerminalVideo.h"

#include <fcntl.h>
#include <langinfo.h>
#include <ncurses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <new>

#include "display/TerminalGlyphs.h"
#include "platform/LateReports.h"
#include "platform/LinuxProcess.h"
#include "platform/ProgramScreen.h"
#include "platform/RestoreStack.h"
#include "platform/Signals.h"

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

bool utf8Locale() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// A parameterised capability with its arguments filled in, padding marks dropped.
std::string formatted(const std::string& capability, int first, int second = 0) {
    if (capability.empty()) {
        return std::string();
    }
    return withoutPadding(tiparm(capability.c_str(), first, second));
}

// setf and setb number the colours blue-green-red where setaf counts red-green-blue.
int forOldColourSequence(int colour) {
    if (colour >= 16) {
        return colour;
    }
    return (colour & 0x08) | ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2);
}

}  // namespace

TerminalVideo::TerminalVideo(int fd, const char* terminalName, const char* colourTerm)
    : TerminalVideo(fd, terminalName, colourTerm, probeTerminal(fd, terminalName)) {}

TerminalVideo::TerminalVideo(int fd, const char* terminalName, const char* colourTerm,
                             TerminalInfo info)
    : fd_(fd),
      terminalName_(terminalName == nullptr ? "" : terminalName),
      info_(std::move(info)),
      grid_(3, info_.canShowProgramScreen()),
      // The announcement counts where colours are set the ANSI way: the direct-colour sequences
      // are of that kind.
      depth_(TerminalColours::depthFor(
          info_.colours, info_.directColour,
          info_.ansiColours && TerminalColours::announcesDirectColour(colourTerm))),
      describedDirect_(TerminalColours::depthFor(info_.colours, info_.directColour) ==
                       TerminalColours::Depth::direct),
      utf8_(utf8Locale()) {
    for (auto& row : shown_) {
        row.fill(unknown);
    }
}

TerminalVideo::~TerminalVideo() {
    sendRaw();
    giveBack();
    if (activeDisplay == this) {
        activeDisplay = nullptr;
    }
}

bool TerminalVideo::supportsVideoMode(std::uint8_t videoMode) {
    if (videoMode != graphicsMode) {
        return grid_.supportsVideoMode(videoMode);
    }
    if (!info_.canShowProgramScreen()) {
        noteFailure(missingScreenNote(info_, terminalName_));
        return false;
    }
    return prepare();
}

void TerminalVideo::noteFailure(std::string_view note) {
    if (!failureNoted_ && !note.empty()) {
        failureNoted_ = true;
        LateReports::keep(note.data(), note.size());
    }
}

bool TerminalVideo::prepare() {
    if (prepared_) {
        return true;
    }
    if (prepareFailed_ || !info_.canShowProgramScreen()) {
        return false;
    }
    try {
        for (int row = 0; row < rowCount; ++row) {
            for (int column = 0; column < columnCount; ++column) {
                cursorAddresses_[static_cast<std::size_t>(row * columnCount + column)] =
                    formatted(info_.cursorAddress, row, column);
            }
        }
        if (describedDirect_) {
            const std::string white = formatted(info_.foreground, 0xFFFFFF);
            colonForm_ =
                TerminalColours::setsDirectColour(white) && white.find(':') != std::string::npos;
        }
        blackBackground_ = colourSequence(TerminalColours::terminalBlack(depth_), true);
        for (std::size_t colour = 0; colour < colourSequences_.size(); ++colour) {
            // The nearest-colour search is far too slow for every cell of every flush.
            colourSequences_[colour] =
                blackBackground_ + colourSequence(TerminalColours::terminalColour(
                                                      static_cast<std::uint8_t>(colour), depth_),
                                                  false);
        }
        // On the black background, so that a terminal larger than the grid shows black around it.
        clearSequence_ = info_.resetAttributes + blackBackground_ + info_.clearScreen;
        out_.reserve(16 * 1024);
    } catch (const std::bad_alloc&) {
        prepareFailed_ = true;
        // Memory has run out: the note is made without allocating.
        ScreenNote note;
        note += "velkra: the screen could not be set up on \"";
        note += terminalName_;
        note += "\" (";
        note += std::strerror(ENOMEM);
        note += "); free memory or raise the limit (ulimit -v)\n";
        noteFailure(note);
        return false;
    }
    // Our own handlers for the window size and job control, installed before the screen is
    // taken.
    Signals::installResizeWatch();
    Signals::installJobControl();
    prepared_ = true;
    return true;
}

// The sequence that sets a terminal colour number (as TerminalColours gives it for the depth). In
// direct colour every colour goes out as its RGB value, never as a palette index, which the user's
// theme may show as anything: the description's own sequence where it sends the value as RGB, the
// standard one where it does not (xterm-direct sends values below 8, black among them, as indices)
// or where only COLORTERM announced direct colour.
std::string TerminalVideo::colourSequence(int colour, bool background) const {
    const std::string& capability = background ? info_.background : info_.foreground;
    if (depth_ != TerminalColours::Depth::direct) {
        return formatted(capability, info_.ansiColours ? colour : forOldColourSequence(colour));
    }
    if (describedDirect_) {
        std::string own = formatted(capability, colour);
        if (TerminalColours::setsDirectColour(own)) {
            return own;
        }
    }
    return TerminalColours::directColourSequence(
        background, TerminalColours::paletteRgb(colour, TerminalColours::Depth::direct),
        colonForm_);
}

void TerminalVideo::setVideoMode(std::uint8_t videoMode) {
    if (videoMode != graphicsMode) {
        giveBack();  // while the grid still holds what the screen showed
    }
    grid_.setVideoMode(videoMode);
    lastPrintedRow_ = -1;
    if (videoMode == graphicsMode && grid_.colourDisplay()) {
        show();
    } else {
        giveBack();
    }
}

void TerminalVideo::writeRun(std::uint8_t row, std::uint8_t column, const std::uint8_t* characters,
                             std::uint16_t count, std::uint8_t attribute) {
    grid_.writeRun(row, column, characters, count, attribute);
    if (count > 0 && row < rowCount) {
        lastPrintedRow_ = row;
    }
}

void TerminalVideo::scrollUp(std::uint8_t count, std::uint8_t fillAttribute, std::uint8_t top,
                             std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
    // (term.h takes the name "lines" for itself.)
    grid_.scrollUp(count, fillAttribute, top, left, bottom, right);
    if (lastPrintedRow_ >= top && lastPrintedRow_ <= bottom) {
        const int moved = lastPrintedRow_ - count;
        lastPrintedRow_ = count == 0 || moved < top ? -1 : moved;
    }
}

void TerminalVideo::show() {
    if (showing_) {
        flush();  // the grid was cleared: the screen follows
        return;
    }
    if (!prepare()) {
        return;  // the grid alone: the question before the mode set has said why
    }
    sendRaw();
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
    programScreenShown(fd_);
    Signals::takeResize();
    out_.clear();
    out_ += info_.enterSequence;
    redrawAll();
    grid_.clearDamage();
    send();
}

void TerminalVideo::giveBack() {
    if (!showing_) {
        return;
    }
    keepLastPrintedLine();
    showing_ = false;
    screenShown = 0;
    programScreenGivenBack();
    static_cast<void>(writeAll(fd_, info_.leaveSequence.data(), info_.leaveSequence.size()));
}

void TerminalVideo::keepLastPrintedLine() {
    if (lastPrintedRow_ < 0) {
        return;
    }
    // The size now: a resize after the last flush counts too.
    adoptTerminalSize();
    if (!lastLineAlwaysKept_ && visibleRows_ >= rowCount && visibleColumns_ >= columnCount) {
        return;  // the whole grid was in view, and someone was there to read it
    }
    std::string line;
    const auto blank = [&](int column) {
        const std::uint8_t character = grid_.cell(lastPrintedRow_, column).character;
        return character == ' ' || character == 0;
    };
    int end = columnCount;
    while (end > 0 && blank(end - 1)) {
        --end;
    }
    for (int column = 0; column < end; ++column) {
        appendGlyph(line, grid_.cell(lastPrintedRow_, column).character);
    }
    if (!line.empty()) {
        line += "\r\n";
        LateReports::keepForTerminal(fd_, line.data(), line.size());
    }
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
    visibleRows_ = std::min<int>(size.ws_row, rowCount);
    visibleColumns_ = std::min<int>(size.ws_col, columnCount);
    // With automatic margins and no delayed wrap, a glyph in the bottom-right cell would scroll the
    // terminal: that one cell stays unwritten.
    lastCellWraps_ = info_.autoMargins && !info_.newlineGlitch && size.ws_row <= rowCount &&
                     size.ws_col <= columnCount;
}

void TerminalVideo::redrawAll() {
    adoptTerminalSize();
    out_ += clearSequence_;
    for (auto& row : shown_) {
        row.fill(unknown);
    }
    cursorRow_ = -1;
    cursorColumn_ = -1;
    colour_ = -1;
    for (int row = 0; row < rowCount; ++row) {
        renderRow(row);
    }
}

void TerminalVideo::moveTo(int row, int column) {
    if (row != cursorRow_ || column != cursorColumn_) {
        out_ += cursorAddresses_[static_cast<std::size_t>(row * columnCount + column)];
        cursorRow_ = row;
        cursorColumn_ = column;
    }
}

void TerminalVideo::appendGlyph(std::string& to, std::uint8_t character) const {
    if (!utf8_) {
        to += TerminalGlyphs::asciiGlyph(character);
        return;
    }
    const char32_t glyph = TerminalGlyphs::unicodeGlyph(character);
    if (glyph < 0x80) {
        to += static_cast<char>(glyph);
    } else if (glyph < 0x800) {
        to += static_cast<char>(0xC0 | (glyph >> 6));
        to += static_cast<char>(0x80 | (glyph & 0x3F));
    } else {
        to += static_cast<char>(0xE0 | (glyph >> 12));
        to += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
        to += static_cast<char>(0x80 | (glyph & 0x3F));
    }
}

void TerminalVideo::renderRow(int row) {
    if (row >= visibleRows_) {
        return;  // a terminal smaller than the grid shows the part that fits
    }
    const Palette& colours = grid_.palette();
    auto& shownRow = shown_[static_cast<std::size_t>(row)];
    int width = visibleColumns_;
    if (lastCellWraps_ && row == visibleRows_ - 1) {
        --width;
    }
    std::uint16_t wanted[columnCount];
    int first = -1;
    int last = -1;
    for (int column = 0; column < width; ++column) {
        const GridVideo::Cell c = grid_.cell(row, column);
        wanted[column] = shownAs(c.character, colours[c.attribute & 0x0F] & 0x3F);
        if (wanted[column] != shownRow[static_cast<std::size_t>(column)]) {
            if (first < 0) {
                first = column;
            }
            last = column;
        }
    }
    if (first < 0) {
        return;
    }
    moveTo(row, first);
    for (int column = first; column <= last; ++column) {
        const int colour = wanted[column] >> 8;
        if (colour != colour_) {
            out_ += colourSequences_[static_cast<std::size_t>(colour)];
            colour_ = colour;
        }
        appendGlyph(out_, static_cast<std::uint8_t>(wanted[column] & 0xFF));
        shownRow[static_cast<std::size_t>(column)] = wanted[column];
    }
    // After the last column terminals differ in where the cursor stands.
    cursorColumn_ = last + 1 < visibleColumns_ ? last + 1 : -1;
}

void TerminalVideo::send() {
    if (!out_.empty()) {
        static_cast<void>(writeAll(fd_, out_.data(), out_.size()));
        out_.clear();
    }
}

void TerminalVideo::flush() {
    if (!showing_) {
        sendRaw();
        // A screen taken later is drawn whole anyway; a change noted now must not keep waking
        // the key wait.
        static_cast<void>(Signals::takeResize());
        static_cast<void>(Signals::takeRedraw());
        grid_.clearDamage();
        return;
    }
    bool everything = false;
    if (Signals::takeResize()) {
        everything = true;
    }
    if (Signals::takeRedraw()) {
        // The signal path gave the screen back and took it again: its content is gone.
        everything = true;
    }
    const GridVideo::Damage& damage = grid_.damage();
    if (!everything && !damage.any()) {
        return;
    }
    if (everything) {
        redrawAll();
    } else {
        const bool allRows = damage.cleared || damage.palette;
        for (int row = 0; row < rowCount; ++row) {
            if (allRows || damage.rows.test(static_cast<std::size_t>(row))) {
                renderRow(row);
            }
        }
    }
    grid_.clearDamage();
    send();
}

void TerminalVideo::teletype(std::uint8_t character, std::uint8_t attribute) {
    if (character == 7) {
        beep();
        return;
    }
    if (!showing_) {
        writeRaw(character);
    } else {
        lastPrintedRow_ = -1;
    }
    grid_.teletype(character, attribute);
}

void TerminalVideo::beep() {
    if (showing_ && !info_.bellSequence.empty()) {
        static_cast<void>(writeAll(fd_, info_.bellSequence.data(), info_.bellSequence.size()));
    } else {
        writeRaw(7);
    }
}

void TerminalVideo::writeRaw(std::uint8_t byte) {
    // Gathered into whole lines: a report written byte by byte would cost a write per byte.
    raw_[rawLength_++] = static_cast<char>(byte);
    if (byte == '\n' || rawLength_ == raw_.size()) {
        sendRaw();
    }
}

void TerminalVideo::sendRaw() {
    if (rawLength_ > 0) {
        static_cast<void>(writeAll(fd_, raw_.data(), rawLength_));
        rawLength_ = 0;
    }
}

}  // namespace Platform
