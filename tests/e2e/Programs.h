// The programs the end-to-end tests start, by the paths CMake gives, and the lines several of them
// look for on the screen.
#pragma once

#include <string>
#include <vector>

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

// A pane's rows as one text, a line each, for a failure's message.
inline std::string joined(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) {
        text += row + "\n";
    }
    return text;
}

}  // namespace E2e
