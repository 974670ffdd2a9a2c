/*
 * Formats a double in a fixed stack buffer: snprintf cuts text past 63 characters, and to_chars
 * adds no terminator.
 */
#include "records/Figures.h"

#include <charconv>
#include <cstdio>

namespace Figures {

std::string printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string shortest(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace Figures
