// The console's state record, shared by the printing half and the modes half (and read by the
// tests through console/ConsoleTesting.h).
#pragma once

#include <cstdint>

#include "console/ScreenModeTable.h"
#include "platform/Video.h"

namespace Console {

// The screen as the start hook found it.
struct StartState {
    std::uint8_t videoMode = 3;
    std::uint8_t mode = 0;  // the console mode matching videoMode (it may be one not available)
    bool colourBurst = true;
    std::uint8_t activePage = 0;
    std::uint8_t columns = 80;
    std::uint8_t rows = 25;
    std::uint8_t cursorStartLine = 6;
    std::uint8_t cursorStopLine = 7;
};

struct State {
    std::uint8_t mode = 0;
    std::uint8_t videoMode = 3;
    std::uint8_t columns = 80;
    std::uint8_t rows = 25;
    std::uint8_t windowTop = 1;
    std::uint8_t windowBottom = 24;
    std::uint8_t cursorRow = 1;
    std::uint8_t cursorColumn = 1;  // columns + 1 while a wrap is pending
    std::uint8_t foreground = 7;
    std::uint8_t drawColour = 7;
    std::uint8_t fillColour = 0;
    std::uint8_t activePage = 0;
    std::uint8_t visualPage = 0;
    bool cursorVisible = false;
    Platform::Palette palette{};
    std::uint8_t border = 0;
    bool outputRedirected = false;
    std::uint8_t outputColumn = 1;
    bool screenUsed = false;
    bool scrollAtFirstUse = false;
    StartState startState{};

    // Values the mode descriptor brings along.
    const ScreenModeDescriptor* descriptor = nullptr;
    bool colourBurst = true;
    std::uint8_t highestAttribute = 15;
    std::uint8_t lastPage = 0;
    std::uint8_t background = 0;  // text mode only: the background of drawColour and fillColour
    // The start-up did not adopt the screen as found: the first use sets the console's mode.
    bool setModeAtFirstUse = false;
};

}  // namespace Console
