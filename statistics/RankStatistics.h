// Distribution-free statistics of timings: the interval of a median from order statistics, the
// Mann–Whitney U test of two samples, and the Hodges–Lehmann shift between two samples with its
// interval from the same U distribution. None of them assumes a shape of the timings' distribution.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace RankStatistics {

// The confidence an interval aims at unless it is given another.
inline constexpr double confidence = 0.95;

// The median of a sorted, non-empty sample (the mean of the middle two for an even count).
double median(std::span<const double> sorted);

// [x_(rank), x_(n + 1 - rank)] of a sorted sample, ranks from 1, with the coverage it has for the
// median: 1 - 2 P(Binomial(n, 1/2) <= rank - 1). `rank` is the largest for which the coverage
// reaches `level` (a confidence between 0 and 1); when none does (5 runs or fewer at 95 %), the
// whole range with the coverage it reaches (93.75 % for 5 runs, 0 for one run), and
// reachesConfidence is false.
struct Interval {
    double lower = 0;
    double upper = 0;
    std::uint64_t rank = 1;
    double coverage = 0;
    bool reachesConfidence = false;
};
Interval medianInterval(std::span<const double> sorted, double level = confidence);

// The coverage of the whole range of n values for their median, [x_(1), x_(n)]: 1 - 2 (1/2)^n,
// the least rank's coverage (exact in binary).
constexpr double wholeRangeCoverage(std::uint64_t n) {
    double tail = 1;
    for (std::uint64_t i = 0; i < n; ++i) {
        tail /= 2;
    }
    return 1 - 2 * tail;
}

// The fewest values whose order statistics give the median an interval at `level`: below it,
// medianInterval gives the whole range and reachesConfidence is false.
constexpr std::size_t fewestForMedianInterval(double level = confidence) {
    std::size_t n = 1;
    while (wholeRangeCoverage(n) < level) {
        ++n;
    }
    return n;
}

// The two-sided Mann–Whitney U test of `first` against `second` (both non-empty). u counts the
// pairs in which the first's value is the larger, a tie counting one half (SciPy's statistic for
// mannwhitneyu(first, second)). The p-value is exact when no value occurs twice in the pooled sample
// and the two hold `exactLimit` values or fewer together; otherwise it is the normal approximation
// with the tie correction of the variance and a continuity correction of one half.
inline constexpr std::size_t exactLimit = 60;
struct MannWhitney {
    double u = 0;
    double p = 1;
    bool exact = false;
};
MannWhitney mannWhitney(std::span<const double> first, std::span<const double> second);

// The number of ways each U from 0 to m n arises among the C(m + n, m) orderings of two samples of
// m and n distinct values, the exact null distribution. m + n at most exactLimit.
std::vector<std::uint64_t> exactUCounts(std::size_t m, std::size_t n);

// The Hodges–Lehmann estimate of the shift from `first` to `second`, the median of the m n
// differences second_j - first_i, with its distribution-free interval [D_(rank), D_(mn + 1 - rank)]
// of the sorted differences: its coverage is 1 - 2 P(U <= rank - 1) under the null distribution of
// U (exact as for the test, the normal approximation with a continuity correction otherwise), and
// `rank` is the largest for which it reaches `level`. When none does, the whole range of
// differences with the coverage it reaches, and reachesConfidence is false.
struct Shift {
    double estimate = 0;
    Interval interval;
};
// Both samples sorted and non-empty.
Shift hodgesLehmann(std::span<const double> first, std::span<const double> second,
                    double level = confidence);

// The k-th smallest (from 1) of the differences second_j - first_i of two sorted samples, without
// forming them: a bisection over the doubles between the least and the greatest difference, each
// step counting the differences at or below its value in one pass over both samples.
double kthDifference(std::span<const double> first, std::span<const double> second,
                     std::uint64_t k);

}  // namespace RankStatistics
