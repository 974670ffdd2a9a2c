// The console's modes half: setScreenMode, setColor, and the start and end hooks that record the
// screen found at start and bring it back at the end.
#include <algorithm>
#include <array>

#include "console/Console.h"
#include "console/ConsoleInternal.h"
#include "console/ScreenModeTable.h"
#include "platform/Platform.h"

namespace Console {

namespace {

Platform::VideoDevice& video() { return Platform::video(); }

// Narrows without a check, so callers must pass 0..255; the arguments it gets have been through
// requireByteArguments first.
std::uint8_t byteOf(int value) { return static_cast<std::uint8_t>(value); }

// Whether the adapter's video mode sends the colour burst (the colour, not the grey, variants).
bool colourBurstOf(std::uint8_t videoMode) {
    // For example, video mode 3 gives true, while 2 and 16 give false.
    return videoMode == 1 || videoMode == 3 || videoMode == 4;
}

// A trailing argument the caller left out reads the same as one passed as absent, so a list of one
// value and a list of four can share the code that follows.
Argument argumentAt(std::span<const Argument> arguments, std::size_t i) {
    return i < arguments.size() ? arguments[i] : Argument{};
}

// The device counts rows and columns from 0 and the console from 1, so device row 24 becomes row
// 25. The sum is compared as an int, so it cannot wrap before the limit is applied, and a cursor
// outside the mode's size is pulled back to the last row or column.
void takeCursorFromDevice() {
    State& c = detail::console();
    const Platform::CursorState hw = video().readCursor();
    c.cursorRow = byteOf(std::min<int>(hw.row + 1, c.rows));
    c.cursorColumn = byteOf(std::min<int>(hw.column + 1, c.columns));
}

}  // namespace

// Every check comes before the first write to the state, so a rejected call leaves the mode, pages
// and palette as they were.
void setScreenMode(std::span<const Argument> arguments) {
    detail::requireByteArguments(arguments);
    detail::initialiseScreen();
    const bool anyPresent = std::any_of(arguments.begin(), arguments.end(),
                                        [](const Argument& a) { return a.has_value(); });
    // An empty list counts as having nothing present and is refused too.
    if (!anyPresent || arguments.size() > 4) {
        detail::illegalFunctionCall();
    }
    State& c = detail::console();
    const Argument modeArgument = argumentAt(arguments, 0);
    const Argument burstArgument = argumentAt(arguments, 1);
    const Argument activeArgument = argumentAt(arguments, 2);
    const Argument visualArgument = argumentAt(arguments, 3);

    const int mode = modeArgument ? *modeArgument : c.mode;
    // Without a burst argument the default follows the requested mode: on for mode 0, off for any
    // other.
    const bool burst = burstArgument ? *burstArgument != 0 : mode == 0;
    // Absent pages match whatever is current here, but become 0 once anything differs. In mode 0
    // with burst on and both pages at 2, asking for mode 0 alone returns at once and stays on page
    // 2; asking for active page 1 alone moves the visual page to 0.
    if (mode == c.mode && burst == c.colourBurst &&
        (!activeArgument || *activeArgument == c.activePage) &&
        (!visualArgument || *visualArgument == c.visualPage)) {
        detail::placeHardwareCursor();
        return;
    }
    const int active = activeArgument.value_or(0);
    const int visual = visualArgument.value_or(0);

    const ScreenModeDescriptor* descriptor = findScreenMode(mode);
    // illegalFunctionCall must not return, because the page check below dereferences the
    // descriptor.
    if (descriptor == nullptr || !video().supportsVideoMode(descriptor->videoMode)) {
        detail::illegalFunctionCall();
    }
    // A page the mode does not have leaves the previous mode in force.
    if (active > lastPage(*descriptor) || visual > lastPage(*descriptor)) {
        detail::illegalFunctionCall();
    }

    // Taken before loadDescriptor fills the state from the new descriptor; afterwards the old
    // value could no longer be compared.
    const std::uint8_t previousVideoMode = c.videoMode;
    detail::loadDescriptor(c, *descriptor, burst);
    c.activePage = byteOf(active);
    c.visualPage = byteOf(visual);
    // A change of page or burst alone skips this block, so the screen is not cleared and the
    // palette is kept.
    if (descriptor->videoMode != previousVideoMode) {
        video().setVideoMode(descriptor->videoMode);
        // windowTop is 1-based and the device row 0-based, hence the subtraction.
        video().setCursorPosition(byteOf(c.windowTop - 1), 0);
        c.palette = descriptor->defaultPalette;
        c.border = 0;
        video().setPalette(c.palette, c.border);
    }
    // Comes after setVideoMode, which puts the grid display back on page 0 and would undo an
    // earlier selection.
    video().selectPage(c.visualPage);
    takeCursorFromDevice();
    video().flush();
}

void setScreenMode(int mode) {
    const std::array<Argument, 1> arguments{mode};
    setScreenMode(arguments);
}

void setColor(std::span<const Argument> arguments) {
    detail::requireByteArguments(arguments);
    detail::initialiseScreen();
    // Only the first three arguments are passed on, so a fourth would otherwise be dropped
    // silently.
    if (arguments.size() > 3) {
        detail::illegalFunctionCall();
    }
    State& c = detail::console();
    // The current mode's own operation judges the colours, so the same arguments can be accepted
    // in one mode and refused in another.
    c.descriptor->operations.colourStatement(c, argumentAt(arguments, 0), argumentAt(arguments, 1),
                                             argumentAt(arguments, 2));
    detail::placeHardwareCursor();
}

void setColor(int foreground) {
    const std::array<Argument, 1> arguments{foreground};
    setColor(arguments);
}

// Calls to the video device here only read. When the found screen does not fit a console mode, the
// change is left to first use through setModeAtFirstUse, and endHook later works from the saved
// StartState.
void startHook() {
    State& c = detail::console();
    const Platform::VideoState found = video().readVideoState();
    const Platform::CursorState hw = video().readCursor();

    StartState start;
    start.videoMode = found.videoMode;
    start.mode = consoleModeForVideoMode(found.videoMode);
    start.colourBurst = colourBurstOf(found.videoMode);
    start.activePage = found.activePage;
    start.columns = found.columns;
    start.rows = found.rows;
    start.cursorStartLine = hw.startLine;
    start.cursorStopLine = hw.stopLine;

    const ScreenModeDescriptor* descriptor = findScreenMode(start.mode);
    // The size must match as well as the mode: a text screen of 50 rows is not adopted by a
    // descriptor with 25.
    const bool adopt = descriptor != nullptr && descriptor->columns == found.columns &&
                       descriptor->rows == found.rows;
    if (descriptor == nullptr) {
        descriptor = findScreenMode(0);
    }
    detail::loadDescriptor(c, *descriptor, adopt ? start.colourBurst : descriptor->colourBurst);
    c.palette = descriptor->defaultPalette;
    c.border = descriptor->defaultBorder;
    c.startState = start;
    c.setModeAtFirstUse = !adopt;
    if (adopt) {
        // Keep the adapter's own variant of the mode (a grey or monochrome text mode, say).
        c.videoMode = found.videoMode;
        // The found page may lie beyond what the console mode addresses, so it is limited to the
        // last page.
        c.activePage = std::min(found.activePage, c.lastPage);
        c.visualPage = c.activePage;
    }
    if (!adopt || descriptor->graphics) {
        c.cursorRow = 1;
        c.cursorColumn = 1;
    } else {
        c.cursorRow = byteOf(std::min<int>(hw.row + 1, c.rows));
        c.cursorColumn = byteOf(std::min<int>(hw.column + 1, c.columns));
    }
    // With 25 rows, a device cursor on row 24 gives cursorRow 25; the flag is set and the cursor
    // recorded on row 24, which keeps the bottom row free.
    c.scrollAtFirstUse = c.cursorRow == c.rows;
    if (c.scrollAtFirstUse) {
        --c.cursorRow;
    }
    c.cursorVisible = false;
    c.screenUsed = false;
    c.outputRedirected = !Platform::process().standardOutputIsConsole();
    c.outputColumn = 1;
}

void endHook() {
    State& c = detail::console();
    // A program that never used the screen leaves it exactly as it was found.
    if (!c.screenUsed) {
        return;
    }
    const StartState& start = c.startState;
    // The size is compared too, since the same video mode can have been found with a different
    // number of rows.
    if (c.videoMode != start.videoMode || c.colourBurst != start.colourBurst ||
        c.columns != start.columns || c.rows != start.rows) {
        const ScreenModeDescriptor* descriptor = findScreenMode(start.mode);
        detail::loadDescriptor(c, descriptor != nullptr ? *descriptor : *findScreenMode(0),
                               start.colourBurst);
        // These replace the descriptor's values, which may describe another variant or size than
        // the one found at start.
        c.videoMode = start.videoMode;
        c.columns = start.columns;
        c.rows = start.rows;
        // The window ends one row above the bottom, so 25 rows give 24; the maximum keeps it at 1
        // or more.
        c.windowBottom = byteOf(std::max(1, c.rows - 1));
        video().setVideoMode(start.videoMode);
        c.cursorRow = c.windowTop;
        c.cursorColumn = 1;
        video().setCursorPosition(byteOf(c.windowTop - 1), 0);
    }
    // Done even when the mode never changed, because the palette or border may have.
    c.palette = c.descriptor->defaultPalette;
    c.border = c.descriptor->defaultBorder;
    video().setPalette(c.palette, c.border);
    c.activePage = start.activePage;
    c.visualPage = start.activePage;
    video().selectPage(start.activePage);
    video().setCursorShape(start.cursorStartLine, start.cursorStopLine);
    video().flush();
}

}  // namespace Console
