// A value falls in bin floor((v - lowest) / (highest - lowest) * bins), the highest value in the
// last bin; when every value is the same the axis has no width and they all fall in the middle bin.
#include "bench/Histogram.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "bench/RankStatistics.h"

namespace Histogram {

namespace {

constexpr std::array<std::string_view, 9> blocks{" ",      "\u2581", "\u2582", "\u2583", "\u2584",
                                                 "\u2585", "\u2586", "\u2587", "\u2588"};
constexpr std::string_view asciiHeights = " .:-=+*#@";
constexpr std::string_view blockMedian = "\u2503";

std::size_t binOf(double value, Axis axis) {
    const double width = axis.highest - axis.lowest;
    if (!(width > 0)) {
        return bins / 2;
    }
    const double place = (value - axis.lowest) / width * static_cast<double>(bins);
    if (!(place > 0)) {
        return 0;
    }
    return std::min(bins - 1, static_cast<std::size_t>(place));
}

}  // namespace

Axis axisOf(std::span<const double> sorted) { return {sorted.front(), sorted.back()}; }

Axis joined(Axis a, Axis b) {
    return {std::min(a.lowest, b.lowest), std::max(a.highest, b.highest)};
}

std::string draw(std::span<const double> sorted, Axis axis, bool utf8) {
    std::vector<std::size_t> counts(bins, 0);
    for (const double v : sorted) {
        ++counts[binOf(v, axis)];
    }
    const std::size_t fullest = *std::max_element(counts.begin(), counts.end());
    const std::size_t medianBin = binOf(RankStatistics::median(sorted), axis);
    std::string line;
    for (std::size_t i = 0; i < bins; ++i) {
        // Heights 1 to 8: any non-empty bin shows, the fullest is a full block.
        const std::size_t height = counts[i] == 0 ? 0 : (counts[i] * 8 + fullest - 1) / fullest;
        if (i == medianBin) {
            line += utf8 ? blockMedian : "|";
        } else if (utf8) {
            line += blocks[height];
        } else {
            line += asciiHeights[height];
        }
    }
    return line;
}

bool localeIsUtf8() {
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    if (name == nullptr) {
        return false;
    }
    std::string lower;
    for (const char* c = name; *c != '\0'; ++c) {
        lower += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
    }
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace Histogram
