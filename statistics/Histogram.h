// The histogram of timings: a few dozen bins of equal width on an axis that holds every value, how
// many values fall in each, and the median's bin. Axes joined from several series put them side by
// side on one scale.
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

// The axis that holds every value of the sorted, non-empty series.
Axis axisOf(std::span<const double> sorted);
Axis joined(Axis a, Axis b);

// `bins` counts, and the bin the median falls in.
struct Bins {
    std::vector<std::size_t> counts;
    std::size_t medianBin = 0;
};
// `sorted` is non-empty.
Bins binned(std::span<const double> sorted, Axis axis);

}  // namespace Histogram
