// The final key wait and the break keys.
#pragma once

#include <cstdint>
#include <optional>

namespace Runtime {

// The final wait: returns when a key goes down, with no time limit. A key counts when the
// terminal's input queue grows beyond what it held when the wait began; nothing is taken from it.
// Without a terminal (no key can ever come) the wait returns at once, and the display keeps its
// last printed line for the normal screen.
void waitForKey();

// Returns when a key goes down, as waitForKey counts one, or the time is up. 0, negative values
// and values from 131072 on wait as waitForKey does, with no time limit.
void sleep(std::int32_t seconds);

// The ticks (18.2 a second) a wait of `seconds` may last: 18 * seconds + round(seconds / 5) for
// 1..131071; no limit otherwise.
std::optional<std::uint32_t> sleepTickBudget(std::int32_t seconds);

// Start-up: the break request (Ctrl-C and its kin) is ignored and the terminal leaves its signal
// keys, echo, line editing and flow control off while the program runs.
void installBreakHandling();
// Termination: puts back the break setting and the terminal modes found at start.
void restoreBreakHandling();

}  // namespace Runtime
