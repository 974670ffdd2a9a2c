// A value falls in bin floor((v - lowest) / (highest - lowest) * bins), the highest value in the
// last bin; when every value is the same the axis has no width and they all fall in the middle bin.
#include "statistics/Histogram.h"

#include <algorithm>

#include "statistics/RankStatistics.h"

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

Axis axisOf(std::span<const double> sorted) { return {sorted.front(), sorted.back()}; }

Axis joined(Axis a, Axis b) {
    return {std::min(a.lowest, b.lowest), std::max(a.highest, b.highest)};
}

Bins binned(std::span<const double> sorted, Axis axis) {
    Bins b;
    b.counts.assign(bins, 0);
    for (const double v : sorted) {
        ++b.counts[binOf(v, axis)];
    }
    b.medianBin = binOf(RankStatistics::median(sorted), axis);
    return b;
}

}  // namespace Histogram
