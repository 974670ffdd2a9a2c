// The display on a real terminal: a headless grid as the model, shown on the terminal while the
// program's graphics mode (10h) is set. Setting the start text mode again gives the terminal back;
// a program that never sets the graphics mode leaves the terminal untouched. The renderer
// (ScreenRender.h) works out the bytes; this adapter reads the terminal's description and size,
// takes the signal flags and writes, restores and defers its notes through the platform's adapters
// (RestoreStack, Signals, LateReports). It tells the platform which terminal shows the program's
// screen (ProgramScreen.h), so that standard error waits while it is shown.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/GridVideo.h"
#include "display/ScreenRender.h"
#include "display/TerminalColours.h"
#include "display/TerminalInfo.h"

namespace Platform {

class TerminalVideo final : public VideoDevice {
public:
    // The terminal open on `fd` (kept open by the caller; writing is all it needs), of the terminfo
    // type `terminalName` (null, empty or unknown: a terminal that cannot show the graphics mode;
    // kept by the caller, too). `colourTerm` is what the terminal announces in COLORTERM (null:
    // nothing): "truecolor" or "24bit" gives direct colour on a terminal whose description gives
    // 256 colours or more, never on one of fewer.
    TerminalVideo(int fd, const char* terminalName, const char* colourTerm = nullptr);
    ~TerminalVideo() override;
    TerminalVideo(const TerminalVideo&) = delete;
    TerminalVideo& operator=(const TerminalVideo&) = delete;

    // The program's graphics mode needs a terminal that can show it, and its sequences made ready;
    // that happens here, on the first question. A terminal that cannot show it leaves a note for
    // standard error that says why (written once the terminal is given back).
    bool supportsVideoMode(std::uint8_t videoMode) override;
    void setVideoMode(std::uint8_t videoMode) override;
    VideoState readVideoState() override { return grid_.readVideoState(); }
    void setPalette(const Palette& colours, std::uint8_t border) override {
        grid_.setPalette(colours, border);
    }
    void setPaletteEntry(std::uint8_t attribute, std::uint8_t colour) override {
        grid_.setPaletteEntry(attribute, colour);
    }
    void selectPage(std::uint8_t page) override { grid_.selectPage(page); }
    CursorState readCursor() override { return grid_.readCursor(); }
    void setCursorPosition(std::uint8_t row, std::uint8_t column) override {
        grid_.setCursorPosition(row, column);
    }
    void setCursorShape(std::uint8_t startLine, std::uint8_t stopLine) override {
        grid_.setCursorShape(startLine, stopLine);
    }
    void writeRun(std::uint8_t row, std::uint8_t column, const std::uint8_t* characters,
                  std::uint16_t count, std::uint8_t attribute) override;
    void scrollUp(std::uint8_t lines, std::uint8_t fillAttribute, std::uint8_t top,
                  std::uint8_t left, std::uint8_t bottom, std::uint8_t right) override;
    // While the graphics mode is not shown, the byte goes to the terminal as it is. Shown, it is
    // the system's own output (a report), which the run-time repeats itself where it must: the
    // screen's last printed line is no longer the one to show again.
    void teletype(std::uint8_t character, std::uint8_t attribute) override;
    void beep() override;
    // Sends what changed on the screen since the last flush, in one write (everything after a
    // resize or a continue).
    void flush() override;
    void keepLastLineAfterwards() override { lastLineAlwaysKept_ = true; }

    bool showing() const { return showing_; }
    // The model the screen shows.
    const GridVideo& grid() const { return grid_; }
    TerminalColours::Depth colourDepth() const { return depth_; }

private:
    TerminalVideo(int fd, const char* terminalName, const char* colourTerm, TerminalInfo info);

    bool prepare();
    void noteFailure(std::string_view note);
    void show();
    // Gives the terminal back; a terminal smaller than the grid, or one whose user was never
    // waited for, gets the screen's last printed line again on its normal screen (after everything
    // else is back).
    void giveBack();
    void keepLastPrintedLine();
    void adoptTerminalSize();
    void send();
    void writeRaw(std::uint8_t byte);
    void sendRaw();

    static void giveBackActive();

    static constexpr int rowCount = GridVideo::rowCount;
    static constexpr int columnCount = GridVideo::columnCount;

    int fd_;
    // The caller's string itself (the environment's TERM), never null: a copy could need memory
    // where none is left, when the note that says so is to be made.
    const char* terminalName_;
    TerminalInfo info_;
    GridVideo grid_;
    TerminalColours::Depth depth_;
    ScreenRender::Glyphs glyphs_;
    bool showing_ = false;
    bool prepared_ = false;
    bool prepareFailed_ = false;
    bool failureNoted_ = false;
    // The last printed line is written again on the normal screen whatever the terminal's size.
    bool lastLineAlwaysKept_ = false;

    // Made ready once, when the mode is first asked for.
    ScreenRender::Capabilities capabilities_;
    // What the terminal shows, and the grid as it is to look at the next flush.
    ScreenRender::Shown shown_;
    ScreenRender::Picture wanted_{};
    // The row of the grid that the program's text was last drawn on, followed through scrolls;
    // -1: none.
    int lastPrintedRow_ = -1;
    std::string out_;
    // Bytes written while the program's screen is not shown, sent a line at a time.
    std::array<char, 256> raw_{};
    std::size_t rawLength_ = 0;
};

}  // namespace Platform
