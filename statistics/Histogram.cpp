// A value on the axis falls in bin floor((v - lowest) / (highest - lowest) * bins), the highest
// value in the last bin; when every value is the same the axis has no width and they all fall in
// the middle bin.
#include "statistics/Histogram.h"

#include <algorithm>

#include "statistics/RankStatistics.h"
#include "statistics/RunStatistics.h"

namespace Histogram {

namespace {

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

Axis rangeOf(std::span<const double> sorted) { return {sorted.front(), sorted.back()}; }

Axis axisOf(std::span<const double> sorted) {
    const RunStatistics::Summary summary = RunStatistics::summarise(sorted);
    if (summary.medianAbsoluteDeviation == 0) {
        return rangeOf(sorted);
    }
    // The outliers of a sorted series lie at its two ends.
    std::vector<bool> outlier(sorted.size(), false);
    for (const std::size_t i : summary.outliers) {
        outlier[i] = true;
    }
    std::size_t first = 0;
    while (outlier[first]) {
        ++first;
    }
    std::size_t last = sorted.size() - 1;
    while (outlier[last]) {
        --last;
    }
    return {sorted[first], sorted[last]};
}

Axis joined(Axis a, Axis b) {
    return {std::min(a.lowest, b.lowest), std::max(a.highest, b.highest)};
}

Bins binned(std::span<const double> sorted, Axis axis) {
    Bins b;
    b.counts.assign(bins, 0);
    for (const double v : sorted) {
        if (v < axis.lowest) {
            ++b.below;
        } else if (v > axis.highest) {
            ++b.above;
        } else {
            ++b.counts[binOf(v, axis)];
        }
    }
    b.medianBin = binOf(RankStatistics::median(sorted), axis);
    return b;
}

}  // namespace Histogram
