// The histogram of timings: a few dozen bins of equal width on an axis that holds the bulk of the
// values, how many values fall in each, how many lie beyond each end, and the median's bin. Axes
// joined from several series put them side by side on one scale.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace Histogram {

inline constexpr std::size_t bins = 30;

struct Axis {
    double lowest = 0;
    double highest = 0;
};

// The axis of the bulk of the sorted, non-empty series: from its least to its greatest value that
// is not an outlier by RunStatistics' rule, so that one far run cannot squeeze the rest into a
// few bins. When more than half the values are equal that rule calls every other value an
// outlier, and the axis holds every value.
Axis axisOf(std::span<const double> sorted);
// The axis from the least to the greatest value of the sorted, non-empty series.
Axis rangeOf(std::span<const double> sorted);
Axis joined(Axis a, Axis b);

// `bins` counts of the values on the axis, the values below and above it, and the bin the median
// falls in.
struct Bins {
    std::vector<std::size_t> counts;
    std::size_t below = 0;
    std::size_t above = 0;
    std::size_t medianBin = 0;
};
// `sorted` is non-empty.
Bins binned(std::span<const double> sorted, Axis axis);

}  // namespace Histogram
