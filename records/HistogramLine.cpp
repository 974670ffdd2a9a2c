/*
 * Bins the sorted values with Histogram::binned and writes one cell a bin. The two drawing
 * functions share one cell writer, and medianMark bins the same values again, so with the same
 * axis its mark falls in the median's column.
 */
#include "records/HistogramLine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace HistogramLine {

namespace {

// Indexed by height from 0 to 8, as is asciiHeights; both need nine entries.
constexpr std::array<std::string_view, 9> blocks{" ",      "\u2581", "\u2582", "\u2583", "\u2584",
                                                 "\u2585", "\u2586", "\u2587", "\u2588"};
constexpr std::string_view asciiHeights = " .:-=+*#@";
constexpr std::string_view blockMedian = "\u25B2";

// Heights 1 to 8: any non-empty bin shows, the fullest is a full block.
std::string cells(const Histogram::Bins& bins, bool utf8, bool medianBar) {
    const std::size_t fullest = *std::max_element(bins.counts.begin(), bins.counts.end());
    std::string line;
    for (std::size_t i = 0; i < bins.counts.size(); ++i) {
        const std::size_t count = bins.counts[i];
        // Divides rounding up: with a fullest bin of 20, counts of 1, 10 and 20 give heights 1, 4
        // and 8. If every bin is empty, the first branch avoids dividing by zero.
        const std::size_t height = count == 0 ? 0 : (count * 8 + fullest - 1) / fullest;
        if (medianBar && i == bins.medianBin) {
            line += utf8 ? "\u2503" : "|";
        } else if (utf8) {
            line += blocks[height];
        } else {
            line += asciiHeights[height];
        }
    }
    return line;
}

}  // namespace

std::string draw(std::span<const double> sorted, Histogram::Axis axis, bool utf8) {
    return cells(Histogram::binned(sorted, axis), utf8, false);
}

std::string drawWithMedianBar(std::span<const double> sorted, Histogram::Axis axis, bool utf8) {
    return cells(Histogram::binned(sorted, axis), utf8, true);
}

std::string_view medianSign(bool utf8) { return utf8 ? blockMedian : "^"; }

std::string medianMark(std::span<const double> sorted, Histogram::Axis axis, bool utf8) {
    const Histogram::Bins bins = Histogram::binned(sorted, axis);
    std::string line;
    for (std::size_t i = 0; i < bins.counts.size(); ++i) {
        line += i == bins.medianBin ? medianSign(utf8) : " ";
    }
    return line;
}

bool localeIsUtf8() {
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset, and the next is tried.
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    if (name == nullptr) {
        return false;
    }
    // Lowercases ASCII letters only, so "en_US.UTF-8" and "C.utf8" both match below.
    std::string lower;
    for (const char* c = name; *c != '\0'; ++c) {
        lower += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
    }
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace HistogramLine
