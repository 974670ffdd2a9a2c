// The terminal display's side of the terminal: the description read and turned into the
// renderer's capabilities once, when the mode is first asked for; the window's size and the signal
// flags taken at each flush; the renderer's bytes sent in one write. A progress update so costs one
// write of some twenty bytes. The signal path cannot format anything, so the sequences that give
// the screen back and take it again are fixed when the terminal is probed and written with the
// platform's write loop.
#include "display/TerminalVideo.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <new>

#include "display/TerminfoCapabilities.h"
#include "platform/LateReports.h"
#include "platform/LinuxProcess.h"
#include "platform/ProgramScreen.h"
#include "platform/RestoreStack.h"
#include "platform/Signals.h"
#include "platform/WriteLoop.h"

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

void leaveFromSignal() {
    if (screenShown != 0) {
        const int savedErrno = errno;
        static_cast<void>(writeLoop(signalDescriptor, leaveBytes, leaveLength));
        errno = savedErrno;
    }
}

void enterFromSignal() {
    if (screenShown != 0) {
        const int savedErrno = errno;
        static_cast<void>(writeLoop(signalDescriptor, enterBytes, enterLength));
        errno = savedErrno;
    }
}

bool utf8Locale() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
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
      glyphs_(utf8Locale() ? ScreenRender::Glyphs::unicode : ScreenRender::Glyphs::ascii) {}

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
        makeCapabilities(capabilities_, info_, depth_, glyphs_);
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
    adoptTerminalSize();
    ScreenRender::pictureOf(grid_, wanted_);
    ScreenRender::redraw(shown_, wanted_, capabilities_, out_);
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
    const bool wholeGridInView = shown_.windowRows == 0 || (shown_.windowRows >= rowCount &&
                                                            shown_.windowColumns >= columnCount);
    if (!lastLineAlwaysKept_ && wholeGridInView) {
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
        ScreenRender::appendGlyph(line, grid_.cell(lastPrintedRow_, column).character, glyphs_);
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
    shown_.windowRows = size.ws_row;
    shown_.windowColumns = size.ws_col;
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
        adoptTerminalSize();
        ScreenRender::pictureOf(grid_, wanted_);
        ScreenRender::redraw(shown_, wanted_, capabilities_, out_);
    } else {
        // A clear or a palette change touches every row.
        const ScreenRender::Rows rows =
            damage.cleared || damage.palette ? ScreenRender::everyRow : damage.rows;
        ScreenRender::pictureOf(grid_, wanted_, rows);
        ScreenRender::update(shown_, wanted_, capabilities_, out_, rows);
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
