// The distribution of timings drawn as one line of a terminal: a histogram of a few dozen bins
// whose heights are block characters (U+2581 to U+2588), with the median's bin drawn as a bar, or
// the same in ASCII where the locale's character set is not UTF-8. Lines drawn on the same axis
// show several series side by side.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace Histogram {

inline constexpr std::size_t bins = 30;

struct Axis {
    double lowest = 0;
    double highest = 0;
};

// The axis that holds every value of the sorted, non-empty series.
Axis axisOf(std::span<const double> sorted);
Axis joined(Axis a, Axis b);

// `bins` cells: a blank for an empty bin, else one of eight heights in proportion to the fullest
// bin's count; the median's bin is '|' (ASCII) or U+2503 (UTF-8). `sorted` is non-empty.
std::string draw(std::span<const double> sorted, Axis axis, bool utf8);

// Whether the locale the environment names for characters (LC_ALL, else LC_CTYPE, else LANG) is
// a UTF-8 one. Read from the environment, so the program's own locale is left as it is.
bool localeIsUtf8();

}  // namespace Histogram
