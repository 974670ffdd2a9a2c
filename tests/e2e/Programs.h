// The programs the end-to-end tests start, by the paths CMake gives, and the lines several of them
// look for on the screen.
#pragma once

#include <string>

#include "support/Tmux.h"

namespace E2e {

inline const std::string velkraPath = VELKRA_PATH;
// The program as a word of a shell command.
inline const std::string velkraCommand = TestSupport::shellQuote(VELKRA_PATH);
inline const std::string termTestPath = VELKRA_TERMTEST_PATH;
inline const std::string errorTestPath = VELKRA_ERRORTEST_PATH;

inline const std::string promptText = "Hit any key to return to system";
inline const std::string rightsLine =
    "Copyright (c) 2026 The Velkra developers. Released under the MIT licence.";

}  // namespace E2e
