// Internals shared by the printing half and the modes half of the console: the one state object,
// screen initialisation at first use, the window scroll and the cursor hand-over to the device.
#pragma once

#include <span>

#include "console/ConsoleState.h"

namespace Console::detail {

State& console();

// The state of a fresh process, before the start hook.
State initialState();

// Raises error 5 unless every present argument lies in 0..255.
void requireByteArguments(std::span<const Argument> arguments);
[[noreturn]] void illegalFunctionCall();

// Makes sure the screen has been initialised by a console operation.
void initialiseScreen();

// Scrolls the text window up one line (a single-row window is cleared instead).
void scrollWindow();

// Puts the device's hardware cursor at the logical cursor (the last column while a wrap is
// pending), once the screen is in use.
void placeHardwareCursor();

// Copies a mode descriptor into the state: mode-dependent values, foreground, window, pages 0.
void loadDescriptor(State& state, const ScreenModeDescriptor& descriptor, bool colourBurst);

}  // namespace Console::detail
