// The histogram of timings drawn as one line of a terminal: its bins' heights as block characters
// (U+2581 to U+2588), with the median's bin drawn as a bar, or the same in ASCII where the locale's
// character set is not UTF-8. Lines drawn on the same axis show several series side by side.
#pragma once

#include <span>
#include <string>

#include "statistics/Histogram.h"

namespace HistogramLine {

// Histogram::bins cells: a blank for an empty bin, else one of eight heights in proportion to the
// fullest bin's count; the median's bin is '|' (ASCII) or U+2503 (UTF-8). `sorted` is non-empty.
std::string draw(std::span<const double> sorted, Histogram::Axis axis, bool utf8);

// Whether the locale the environment names for characters (LC_ALL, else LC_CTYPE, else LANG) is
// a UTF-8 one. Read from the environment, so the program's own locale is left as it is; the
// program asks once and hands the answer to whatever draws.
bool localeIsUtf8();

}  // namespace HistogramLine
