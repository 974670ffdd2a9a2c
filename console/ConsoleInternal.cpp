// The console's state object and the internals both halves share: the argument checks, screen
// initialisation at first use, the window scroll and the cursor hand-over to the device.
#include "console/ConsoleInternal.h"

#include <algorithm>

#include "console/ScreenModeTable.h"
#include "errors/Raise.h"
#include "platform/Platform.h"

namespace Console {

namespace {

Platform::VideoDevice& video() { return Platform::video(); }

std::uint8_t byteOf(int value) { return static_cast<std::uint8_t>(value); }

}  // namespace

// Mode 0's descriptor supplies the mode-dependent values; the palette is copied separately because
// loadDescriptor leaves it alone. The cursor keeps State's defaults, row 1 and column 1.
State detail::initialState() {
    State fresh;
    detail::loadDescriptor(fresh, *findScreenMode(0), true);
    fresh.palette = fresh.descriptor->defaultPalette;
    fresh.outputRedirected = false;
    fresh.outputColumn = 1;
    fresh.screenUsed = false;
    fresh.scrollAtFirstUse = false;
    fresh.setModeAtFirstUse = false;
    fresh.cursorVisible = false;
    fresh.startState = StartState{};
    return fresh;
}

namespace {

State theConsole = detail::initialState();

State& s() { return theConsole; }

}  // namespace

namespace detail {

State& console() { return theConsole; }

void illegalFunctionCall() { Runtime::raiseError(ErrorCodes::illegalFunctionCall); }

void requireByteArguments(std::span<const Argument> arguments) {
    for (const Argument& argument : arguments) {
        // An absent argument passes, so callers must still test for presence before reading a
        // value.
        if (argument && (*argument < 0 || *argument > 255)) {
            illegalFunctionCall();
        }
    }
}

void initialiseScreen() {
    State& c = s();
    if (c.screenUsed) {
        return;
    }
    // Set before the device work, so the steps below are not repeated by a later call.
    c.screenUsed = true;
    // The mode is set first, so that the page, scroll and palette steps act on the mode the state
    // describes.
    if (c.setModeAtFirstUse) {
        c.setModeAtFirstUse = false;
        video().setVideoMode(c.videoMode);
    }
    video().selectPage(c.visualPage);
    if (c.scrollAtFirstUse) {
        c.scrollAtFirstUse = false;
        scrollWindow();
    }
    // The defaults overwrite the state's palette and border, so a colour change has to come after
    // this call to survive.
    c.palette = c.descriptor->defaultPalette;
    c.border = c.descriptor->defaultBorder;
    video().setPalette(c.palette, c.border);
}

void scrollWindow() {
    State& c = s();
    // A count of 0 clears the whole area. The device counts from 0: window rows 1 to 24 become 0
    // to 23.
    const std::uint8_t lines = c.windowTop == c.windowBottom ? 0 : 1;
    video().scrollUp(lines, c.fillColour, byteOf(c.windowTop - 1), 0, byteOf(c.windowBottom - 1),
                     byteOf(c.columns - 1));
}

void placeHardwareCursor() {
    const State& c = s();
    if (!c.screenUsed) {
        return;
    }
    // With 80 columns, a pending wrap leaves cursorColumn at 81; the minimum gives 80, hence
    // device column 79.
    video().setCursorPosition(byteOf(c.cursorRow - 1),
                              byteOf(std::min<int>(c.cursorColumn, c.columns) - 1));
}

// The state keeps a pointer to the descriptor, which must therefore outlive it. Cursor, palette
// and border stay unchanged.
void loadDescriptor(State& state, const ScreenModeDescriptor& descriptor, bool colourBurst) {
    state.descriptor = &descriptor;
    state.mode = descriptor.mode;
    state.videoMode = descriptor.videoMode;
    state.colourBurst = colourBurst;
    // The devices have 25 text rows only, so the 43-row variant of mode 9 never arises here.
    state.columns = descriptor.columns;
    state.rows = descriptor.rows;
    state.windowTop = 1;
    // The last row stays outside the window, so scrolling never moves it: 25 rows give a window
    // ending at 24.
    state.windowBottom = byteOf(descriptor.rows - 1);
    state.highestAttribute = descriptor.highestAttribute;
    state.lastPage = lastPage(descriptor);
    state.fillColour = descriptor.fillColour;
    state.foreground = descriptor.defaultForeground;
    state.drawColour = std::min(descriptor.defaultForeground, descriptor.highestAttribute);
    state.background = 0;
    state.activePage = 0;
    state.visualPage = 0;
}

}  // namespace detail

}  // namespace Console
