// The binomial and normal distribution functions come from Boost.Math. The exact U distribution is
// counted in 64-bit unsigned arithmetic, which is exact modulo 2^64: every count, the intermediate
// ones included, is a coefficient of a polynomial whose final coefficients sum to C(m + n, m), and
// that is below 2^64 for m + n up to exactLimit, so the wrapped intermediate values come out right.
#include "statistics/RankStatistics.h"

#include <algorithm>
#include <bit>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <functional>

namespace RankStatistics {

namespace {

// A key that orders the finite doubles as their values do: negative ones by their flipped bits,
// the others above them with the sign bit set.
std::uint64_t orderedKey(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

double fromOrderedKey(std::uint64_t key) {
    const std::uint64_t bits = (key >> 63) != 0 ? key & ~(std::uint64_t{1} << 63) : ~key;
    return std::bit_cast<double>(bits);
}

// The differences second_j - first_i at or below t. The computed difference falls as first_i grows
// and rises as second_j grows (rounding is monotonic), so for each j in turn the first index whose
// difference is at or below t only moves up.
std::uint64_t countAtOrBelow(std::span<const double> first, std::span<const double> second,
                             double t) {
    std::uint64_t count = 0;
    std::size_t i = 0;
    for (const double b : second) {
        while (i < first.size() && b - first[i] > t) {
            ++i;
        }
        count += first.size() - i;
    }
    return count;
}

bool hasTies(std::span<const double> first, std::span<const double> second) {
    std::vector<double> pooled(first.begin(), first.end());
    pooled.insert(pooled.end(), second.begin(), second.end());
    std::sort(pooled.begin(), pooled.end());
    return std::adjacent_find(pooled.begin(), pooled.end()) != pooled.end();
}

// The sum over the groups of equal values of t^3 - t, for the tie correction, and the rank sum of
// `first` in the pooled sample (equal values sharing their mean rank).
struct Ranks {
    double firstRankSum = 0;
    double tieTerm = 0;
};

Ranks ranks(std::span<const double> first, std::span<const double> second) {
    struct Value {
        double v;
        bool fromFirst;
    };
    std::vector<Value> pooled;
    pooled.reserve(first.size() + second.size());
    for (const double v : first) {
        pooled.push_back({v, true});
    }
    for (const double v : second) {
        pooled.push_back({v, false});
    }
    std::sort(pooled.begin(), pooled.end(),
              [](const Value& a, const Value& b) { return a.v < b.v; });
    Ranks r;
    for (std::size_t i = 0; i < pooled.size();) {
        std::size_t j = i;
        while (j < pooled.size() && pooled[j].v == pooled[i].v) {
            ++j;
        }
        const auto t = static_cast<double>(j - i);
        const double meanRank = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2;
        for (std::size_t k = i; k < j; ++k) {
            if (pooled[k].fromFirst) {
                r.firstRankSum += meanRank;
            }
        }
        r.tieTerm += t * t * t - t;
        i = j;
    }
    return r;
}

// The standard deviation of U under the null hypothesis, with the tie correction.
double uDeviation(double m, double n, double tieTerm) {
    const double total = m + n;
    const double variance = m * n / 12 * ((total + 1) - tieTerm / (total * (total - 1)));
    return variance > 0 ? std::sqrt(variance) : 0;
}

// P(U <= k) from exact counts.
double exactAtOrBelow(const std::vector<std::uint64_t>& counts, std::uint64_t k, double total) {
    std::uint64_t below = 0;
    for (std::uint64_t u = 0; u <= k && u < counts.size(); ++u) {
        below += counts[static_cast<std::size_t>(u)];  // below counts.size()
    }
    return static_cast<double>(below) / total;
}

double choose(std::size_t total, std::size_t part) {
    double c = 1;
    for (std::size_t i = 1; i <= part; ++i) {
        c = c * static_cast<double>(total - part + i) / static_cast<double>(i);
    }
    return c;
}

// The largest rank from 1 to `highest` whose interval keeps the confidence, for a coverage that
// falls as the rank rises and that rank 1 keeps: found by bisection.
template <typename Coverage>
std::uint64_t largestConfidentRank(const Coverage& coverageOf, std::uint64_t highest,
                                   double level) {
    std::uint64_t low = 1;
    std::uint64_t high = highest;
    while (low < high) {
        const std::uint64_t mid = low + (high - low + 1) / 2;
        if (coverageOf(mid) >= level) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

}  // namespace

double median(std::span<const double> sorted) {
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

Interval medianInterval(std::span<const double> sorted, double level) {
    const std::uint64_t n = sorted.size();
    const boost::math::binomial_distribution<double> binomial(static_cast<double>(n), 0.5);
    const auto coverageOf = [&](std::uint64_t rank) {
        return 1 - 2 * boost::math::cdf(binomial, static_cast<double>(rank - 1));
    };
    Interval interval;
    if (n == 1 || coverageOf(1) < level) {
        interval.rank = 1;
        interval.coverage = n == 1 ? 0 : coverageOf(1);
        interval.reachesConfidence = false;
    } else {
        interval.rank = largestConfidentRank(coverageOf, (n + 1) / 2, level);
        interval.coverage = coverageOf(interval.rank);
        interval.reachesConfidence = true;
    }
    interval.lower = sorted[static_cast<std::size_t>(interval.rank - 1)];
    interval.upper = sorted[static_cast<std::size_t>(n - interval.rank)];
    return interval;
}

std::vector<std::uint64_t> exactUCounts(std::size_t m, std::size_t n) {
    // The coefficients of the Gaussian binomial [m + n choose m] in q, the product over i from 1 to
    // m of (1 - q^(n+i)) / (1 - q^i): multiply by the numerator, then divide by the denominator as
    // a running sum.
    std::vector<std::uint64_t> c(1, 1);
    c.resize(m * n + m + n + 1, 0);
    for (std::size_t i = 1; i <= m; ++i) {
        for (std::size_t k = c.size() - 1; k >= n + i; --k) {
            c[k] -= c[k - n - i];
        }
        for (std::size_t k = i; k < c.size(); ++k) {
            c[k] += c[k - i];
        }
    }
    c.resize(m * n + 1);
    return c;
}

MannWhitney mannWhitney(std::span<const double> first, std::span<const double> second) {
    const auto m = static_cast<double>(first.size());
    const auto n = static_cast<double>(second.size());
    const Ranks r = ranks(first, second);
    MannWhitney result;
    result.u = r.firstRankSum - m * (m + 1) / 2;
    const double mean = m * n / 2;
    if (first.size() + second.size() <= exactLimit && r.tieTerm == 0) {
        result.exact = true;
        const std::vector<std::uint64_t> counts = exactUCounts(first.size(), second.size());
        const double smaller = std::min(result.u, m * n - result.u);
        const double total = choose(first.size() + second.size(), first.size());
        result.p =
            std::min(1.0, 2 * exactAtOrBelow(counts, static_cast<std::uint64_t>(smaller), total));
        return result;
    }
    const double deviation = uDeviation(m, n, r.tieTerm);
    if (deviation == 0) {
        result.p = 1;
        return result;
    }
    const double z = (std::fabs(result.u - mean) - 0.5) / deviation;
    const boost::math::normal_distribution<double> normal;
    result.p = std::min(1.0, 2 * boost::math::cdf(boost::math::complement(normal, z)));
    return result;
}

double kthDifference(std::span<const double> first, std::span<const double> second,
                     std::uint64_t k) {
    std::uint64_t low = orderedKey(second.front() - first.back());
    std::uint64_t high = orderedKey(second.back() - first.front());
    while (low < high) {
        const std::uint64_t mid = low + (high - low) / 2;
        if (countAtOrBelow(first, second, fromOrderedKey(mid)) >= k) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return fromOrderedKey(low);
}

Shift hodgesLehmann(std::span<const double> first, std::span<const double> second, double level) {
    const std::uint64_t m = first.size();
    const std::uint64_t n = second.size();
    const std::uint64_t pairs = m * n;
    Shift shift;
    shift.estimate = pairs % 2 == 1 ? kthDifference(first, second, pairs / 2 + 1)
                                    : (kthDifference(first, second, pairs / 2) +
                                       kthDifference(first, second, pairs / 2 + 1)) /
                                          2;

    // P(U <= k - 1) for the interval's rank k.
    std::function<double(std::uint64_t)> below;
    std::vector<std::uint64_t> counts;
    if (m + n <= exactLimit && !hasTies(first, second)) {
        counts = exactUCounts(first.size(), second.size());
        const double total = choose(first.size() + second.size(), first.size());
        below = [&counts, total](std::uint64_t k) { return exactAtOrBelow(counts, k - 1, total); };
    } else {
        const double deviation = uDeviation(static_cast<double>(m), static_cast<double>(n),
                                            ranks(first, second).tieTerm);
        const double mean = static_cast<double>(pairs) / 2;
        below = [deviation, mean](std::uint64_t k) {
            if (deviation == 0) {
                return 0.0;
            }
            const boost::math::normal_distribution<double> normal;
            return boost::math::cdf(normal, (static_cast<double>(k) - 0.5 - mean) / deviation);
        };
    }
    Interval& interval = shift.interval;
    const auto coverageOf = [&](std::uint64_t rank) { return 1 - 2 * below(rank); };
    if (coverageOf(1) < level) {
        interval.rank = 1;
        interval.coverage = std::max(0.0, coverageOf(1));
    } else {
        interval.rank = largestConfidentRank(coverageOf, (pairs + 1) / 2, level);
        interval.coverage = coverageOf(interval.rank);
        interval.reachesConfidence = true;
    }
    interval.lower = kthDifference(first, second, interval.rank);
    interval.upper = kthDifference(first, second, pairs + 1 - interval.rank);
    return shift;
}

}  // namespace RankStatistics
