// Order statistics on a sorted copy; the mean and the variance in one pass each (a few thousand
// values of similar size at most, so the plain sums lose nothing that matters).
#include "statistics/RunStatistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "statistics/RankStatistics.h"

namespace RunStatistics {

namespace {

// Takes its argument by value, so the sort that RankStatistics::median needs works on a copy and
// summarise's series keep their order.
double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return RankStatistics::median(values);
}

}  // namespace

Summary summarise(std::span<const double> values) {
    Summary s;
    const std::vector<double> all(values.begin(), values.end());
    const auto n = static_cast<double>(all.size());
    s.median = medianOf(all);
    const auto [lowest, highest] = std::minmax_element(all.begin(), all.end());
    s.minimum = *lowest;
    s.maximum = *highest;
    s.mean = std::accumulate(all.begin(), all.end(), 0.0) / n;
    if (all.size() > 1) {
        double squares = 0;
        // Dividing by n - 1 needs two values; a single one leaves the deviation empty rather than
        // 0.
        for (const double v : all) {
            squares += (v - s.mean) * (v - s.mean);
        }
        s.standardDeviation = std::sqrt(squares / (n - 1));
    }
    std::vector<double> deviations;
    for (const double v : all) {
        deviations.push_back(std::fabs(v - s.median));
    }
    s.medianAbsoluteDeviation = medianOf(deviations);
    // deviations[i] belongs to all[i], so the indices stored are positions in the caller's order.
    // For 1, 2, 3, 4, 100 the median is 3 and the MAD 1: 100 scores 0.6745 * 97 = 65.4 and is an
    // outlier, 1 scores 1.35 and is not.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const double deviation = deviations[i];
        const bool outlier = s.medianAbsoluteDeviation > 0
                                 ? 0.6745 * deviation / s.medianAbsoluteDeviation > outlierScore
                                 : deviation > 0;
        if (outlier) {
            s.outliers.push_back(i);
        }
    }
    return s;
}

double quantile(std::span<const double> values, double p) {
    std::vector<double> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    const double at = std::clamp(p, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    // With p = 1 or a single value there is no upper neighbour to interpolate towards. Otherwise,
    // four values at p = 0.25 give at = 0.75: three quarters of the way from sorted[0] to
    // sorted[1].
    if (below + 1 >= sorted.size()) {
        return sorted.back();
    }
    const double fraction = at - static_cast<double>(below);
    return sorted[below] + fraction * (sorted[below + 1] - sorted[below]);
}

MeanRatio meanRatio(const Summary& first, const Summary& second) {
    // Means 2 and 3 with deviations 0.2 and 0.3 give a = b = 0.1, ratio 1.5 and spread 1.5 * 0.141
    // = 0.21.
    const double a = first.standardDeviation.value_or(0) / first.mean;
    const double b = second.standardDeviation.value_or(0) / second.mean;
    MeanRatio r;
    r.ratio = second.mean / first.mean;
    r.spread = r.ratio * std::sqrt(a * a + b * b);
    return r;
}

}  // namespace RunStatistics
