// The display on a real terminal: the headless grid, shown through the terminal library while the
// program's graphics mode (10h) is set. Setting the start text mode again gives the terminal back;
// a program that never sets the graphics mode leaves the terminal untouched.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/GridVideo.h"
#include "platform/TerminalColours.h"
#include "platform/TerminalInfo.h"

struct screen;

namespace Platform {

class TerminalVideo final : public GridVideo {
public:
    // The terminal open on `fd` (kept open by the caller), of the terminfo type `terminalName`
    // (null, empty or unknown: a terminal that cannot show the graphics mode).
    TerminalVideo(int fd, const char* terminalName);
    ~TerminalVideo() override;
    TerminalVideo(const TerminalVideo&) = delete;
    TerminalVideo& operator=(const TerminalVideo&) = delete;

    // The program's graphics mode needs a terminal that can show it and the terminal library set
    // up on it; the set-up happens here, on the first question. A terminal that cannot show it
    // leaves a note for standard error that says why (written once the terminal is given back).
    bool supportsVideoMode(std::uint8_t videoMode) override;
    void setVideoMode(std::uint8_t videoMode) override;
    // While the graphics mode is not shown, the byte goes to the terminal as it is.
    void teletype(std::uint8_t character, std::uint8_t attribute) override;
    void beep() override;
    // Renders the rows changed since the last flush (all of them after a clear, a palette change,
    // a resize or a continue).
    void flush() override;

    bool showing() const { return showing_; }
    TerminalColours::Depth colourDepth() const { return depth_; }

private:
    TerminalVideo(int fd, const char* terminalName, TerminalInfo info);

    bool prepare();
    void noteFailure(const std::string& note);
    void show();
    void giveBack();
    void adoptTerminalSize();
    void renderRow(int row);
    short pairFor(std::uint8_t attribute);
    void writeRaw(std::uint8_t byte);

    static void giveBackActive();

    int fd_;
    std::string terminalName_;
    TerminalInfo info_;
    TerminalColours::Depth depth_;
    bool utf8_;
    bool showing_ = false;
    bool prepareFailed_ = false;
    bool failureNoted_ = false;
    bool libraryModesSet_ = false;
    screen* screen_ = nullptr;
    std::FILE* output_ = nullptr;
    std::FILE* input_ = nullptr;
    // The terminal's colour for each 6-bit colour.
    int terminalColours_[64] = {};
    // Colour pairs made so far: terminal colour number -> pair number.
    int pairColours_[64] = {};
    short pairCount_ = 0;
};

// True while the program's screen is shown on the terminal that `fd` is open on.
bool programScreenShownOn(int fd);

}  // namespace Platform
