// The spread of repeated timings: median first, then the extremes, the mean with its standard
// deviation, and the runs that lie far out from the rest.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace RunStatistics {

struct Summary {
    double median = 0;
    double minimum = 0;
    double maximum = 0;
    double mean = 0;
    // The sample standard deviation (n - 1); none for a single value.
    std::optional<double> standardDeviation;
    // The median absolute deviation from the median.
    double medianAbsoluteDeviation = 0;
    // Indices of the outliers, in order.
    std::vector<std::size_t> outliers;
};

// A value is an outlier when its modified z-score, 0.6745 (x - median) / MAD, exceeds 3.5 in
// magnitude (Iglewicz and Hoaglin's rule, the one command-line benchmark harnesses use). When more
// than half the values are equal the MAD is 0: then every value other than the median is one.
inline constexpr double outlierScore = 3.5;

// At least one value.
Summary summarise(std::span<const double> values);

// The p-quantile (0 <= p <= 1) of at least one value, interpolated linearly between the order
// statistics at p (n - 1) (the definition of R's and NumPy's default, type 7).
double quantile(std::span<const double> values, double p);

// The ratio of two means, mean(second) / mean(first), with its spread propagated from the two
// standard deviations as for independent errors:
// spread = ratio sqrt((sd1 / mean1)^2 + (sd2 / mean2)^2), a missing deviation counting 0 (the
// "1.23 ± 0.04 times" of command-line benchmark harnesses). Both means positive.
struct MeanRatio {
    double ratio = 0;
    double spread = 0;
};
MeanRatio meanRatio(const Summary& first, const Summary& second);

}  // namespace RunStatistics
