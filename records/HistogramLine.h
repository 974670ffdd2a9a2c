// The histogram of timings drawn on a terminal: its bins' heights as block characters (U+2581 to
// U+2588), or the same in ASCII where the locale's character set is not UTF-8, and beneath them a
// line that marks the median's bin, so that the mark hides no bin's height. Lines drawn on the
// same axis show several series side by side.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "statistics/Histogram.h"

namespace HistogramLine {

// Histogram::bins cells: a blank for an empty bin, else one of eight heights in proportion to the
// fullest bin's count. `sorted` is non-empty.
std::string draw(std::span<const double> sorted, Histogram::Axis axis, bool utf8);

// Histogram::bins cells, blank but for the median's bin: '^' (ASCII) or U+25B2 (UTF-8).
std::string medianMark(std::span<const double> sorted, Histogram::Axis axis, bool utf8);

// The cells of draw() with the median's bin drawn as '|' (ASCII) or U+2503 (UTF-8) in place of its
// height, on one line: the run record's own text form.
std::string drawWithMedianBar(std::span<const double> sorted, Histogram::Axis axis, bool utf8);

// The median's mark as medianMark draws it.
std::string_view medianSign(bool utf8);

// Whether the locale the environment names for characters (LC_ALL, else LC_CTYPE, else LANG) is
// a UTF-8 one. Read from the environment, so the program's own locale is left as it is; the
// program asks once and hands the answer to whatever draws.
bool localeIsUtf8();

}  // namespace HistogramLine
