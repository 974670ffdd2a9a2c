// The rank statistics against the values SciPy and NumPy give (tests/statistics/vectors, made by
// tools/statvectors), and the selection of one difference against all of them sorted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "statistics/RankStatistics.h"
#include "statistics/RunStatistics.h"

namespace {

// Parses a text file of test vectors into one record per line and replays each against the rank
// and run statistics, choosing the call by the line's kind. A line holds a kind, a level if the
// kind ends in "-at", one or two number lists, "->" and the expected values, whose order differs
// by kind and is known only to the branch that reads them. The remaining tests need no file: they
// check against brute force, a fully tied sample and a known total.
struct Case {
    std::string kind;
    std::vector<double> first;
    std::vector<double> second;
    std::vector<double> expected;
    std::string method;
    double level = RankStatistics::confidence;  // of the kinds that end in "-at"
    std::size_t line = 0;
};

// Consumes the delimiter it stops at, so the next call starts on the following list. Any other
// word has to be a number, since std::stod throws on the rest.
std::vector<double> numbers(std::istringstream& in, std::string& stop, const std::string& until) {
    std::vector<double> v;
    std::string word;
    while (in >> word && word != until) {
        v.push_back(std::stod(word));
    }
    stop = word;
    return v;
}

std::vector<Case> cases() {
    std::ifstream file(std::filesystem::path(VELKRA_STATISTICS_VECTORS_DIR) /
                       "rank_statistics.txt");
    // Not an ASSERT, because GoogleTest's fatal assertions need a function returning void; the
    // empty result stops the caller instead.
    EXPECT_TRUE(file) << "the vectors are missing";
    std::vector<Case> all;
    std::string text;
    std::size_t line = 0;
    while (std::getline(file, text)) {
        // Counted before the skip, so failure messages give the line's number in the file,
        // comments and blanks included.
        ++line;
        if (text.empty() || text[0] == '#') {
            continue;
        }
        std::istringstream in(text);
        Case c;
        c.line = line;
        in >> c.kind;
        std::string stop;
        if (c.kind.ends_with("-at")) {
            in >> c.level;
            // Dropping the suffix lets "median-interval-at 0.9" run through the same branches as
            // "median-interval", with only the level changed.
            c.kind.resize(c.kind.size() - 3);
        }
        if (c.kind == "median-interval") {
            c.first = numbers(in, stop, "->");
        } else {
            c.first = numbers(in, stop, "|");
            c.second = numbers(in, stop, "->");
        }
        std::string word;
        while (in >> word) {
            if (word == "exact" || word == "normal") {
                c.method = word;
            } else {
                c.expected.push_back(std::stod(word));
            }
        }
        all.push_back(c);
    }
    return all;
}

std::vector<double> sorted(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// A relative tolerance: the normal approximation's p-values go through a different cdf.
void expectNear(double actual, double expected, std::size_t line, const char* what) {
    // The tolerance is absolute up to 1 and relative above it: an expected 0.02 allows 1e-12, an
    // expected 250 allows 2.5e-10.
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected)))
        << what << " of line " << line;
}

TEST(RankStatistics, AgreeWithSciPy) {
    const std::vector<Case> all = cases();
    ASSERT_FALSE(all.empty());
    for (const Case& c : all) {
        if (c.kind == "median-interval") {
            const auto n = static_cast<std::size_t>(c.first.at(0));
            std::vector<double> values(n);
            // With the values 1 to n, each order statistic equals its own rank, so the interval's
            // ends can be checked from the rank alone: n = 10 and rank 2 must give 2 and 9.
            std::iota(values.begin(), values.end(), 1.0);
            const RankStatistics::Interval ci = RankStatistics::medianInterval(values, c.level);
            EXPECT_EQ(ci.rank, static_cast<std::uint64_t>(c.expected.at(0))) << "n " << n;
            expectNear(ci.coverage, c.expected.at(1), c.line, "coverage");
            EXPECT_EQ(ci.reachesConfidence, c.expected.at(2) == 1) << "n " << n;
            EXPECT_EQ(ci.lower, static_cast<double>(ci.rank)) << "n " << n;
            EXPECT_EQ(ci.upper, static_cast<double>(n + 1 - ci.rank)) << "n " << n;
        } else if (c.kind == "mann-whitney") {
            const RankStatistics::MannWhitney mw = RankStatistics::mannWhitney(c.first, c.second);
            EXPECT_EQ(mw.u, c.expected.at(0)) << "line " << c.line;
            expectNear(mw.p, c.expected.at(1), c.line, "p");
            EXPECT_EQ(mw.exact, c.method == "exact") << "line " << c.line;
        } else if (c.kind == "hodges-lehmann") {
            // Both samples are passed in ascending order here, while mannWhitney above gets them
            // in the file's order.
            const RankStatistics::Shift s =
                RankStatistics::hodgesLehmann(sorted(c.first), sorted(c.second), c.level);
            expectNear(s.estimate, c.expected.at(0), c.line, "estimate");
            EXPECT_EQ(s.interval.rank, static_cast<std::uint64_t>(c.expected.at(1)))
                << "line " << c.line;
            expectNear(s.interval.coverage, c.expected.at(2), c.line, "coverage");
            EXPECT_EQ(s.interval.reachesConfidence, c.expected.at(3) == 1) << "line " << c.line;
            // The ends are compared without tolerance, so the file has to carry enough digits for
            // std::stod to restore the same double.
            EXPECT_EQ(s.interval.lower, c.expected.at(4)) << "line " << c.line;
            EXPECT_EQ(s.interval.upper, c.expected.at(5)) << "line " << c.line;
        } else if (c.kind == "mean-ratio") {
            const RunStatistics::Summary first = RunStatistics::summarise(c.first);
            const RunStatistics::Summary second = RunStatistics::summarise(c.second);
            const RunStatistics::MeanRatio r = RunStatistics::meanRatio(first, second);
            expectNear(r.ratio, c.expected.at(0), c.line, "ratio of the means");
            expectNear(r.spread, c.expected.at(1), c.line, "its spread");
            expectNear(first.mean, c.expected.at(2), c.line, "first mean");
            // A single run has no standard deviation; such a line must expect 0 in this place.
            expectNear(first.standardDeviation.value_or(0), c.expected.at(3), c.line, "first sd");
            expectNear(second.mean, c.expected.at(4), c.line, "second mean");
            expectNear(second.standardDeviation.value_or(0), c.expected.at(5), c.line, "second sd");
        } else {
            // Keeps a misspelt or new kind from passing unchecked.
            ADD_FAILURE() << "unknown line " << c.line << ": " << c.kind;
        }
    }
}

// Every k of the differences of small random samples, negative values and repeats among them.
TEST(RankStatistics, KthDifferenceIsTheKthOfAllDifferencesSorted) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> value(-20, 20);
    for (std::size_t trial = 0; trial < 50; ++trial) {
        // Sizes run over 1 to 7 and 1 to 5. As 7 and 5 share no factor, the first 35 trials
        // already cover every pairing; trial 34 gives 7 and 5 values, so 35 differences.
        std::vector<double> a(1 + trial % 7);
        std::vector<double> b(1 + trial % 5);
        for (double& v : a) {
            // Quarters here and eighths below are exact in binary, and so are their differences,
            // for example 0.375 - (-1.25) = 1.625. That is what allows the exact comparison
            // further down.
            v = value(random) / 4.0;
        }
        for (double& v : b) {
            v = value(random) / 8.0;
        }
        a = sorted(a);
        b = sorted(b);
        std::vector<double> all;
        for (const double x : a) {
            for (const double y : b) {
                all.push_back(y - x);
            }
        }
        all = sorted(all);
        for (std::size_t k = 1; k <= all.size(); ++k) {
            ASSERT_EQ(RankStatistics::kthDifference(a, b, k), all[k - 1])
                << "trial " << trial << ", k " << k;
        }
    }
}

TEST(RankStatistics, EqualSamplesShowNoDifference) {
    const std::vector<double> same(8, 0.5);
    EXPECT_EQ(RankStatistics::mannWhitney(same, same).p, 1.0);
    const RankStatistics::Shift s = RankStatistics::hodgesLehmann(same, same);
    EXPECT_EQ(s.estimate, 0.0);
    EXPECT_EQ(s.interval.lower, 0.0);
    EXPECT_EQ(s.interval.upper, 0.0);
}

TEST(RankStatistics, ExactCountsAddUpToEveryOrdering) {
    // C(60, 30), the largest count the exact test uses, does not wrap.
    const std::vector<std::uint64_t> counts = RankStatistics::exactUCounts(30, 30);
    // The starting value sets the type of the sum: a plain 0 would add up in int and overflow.
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), std::uint64_t{0}),
              118264581564861424ull);
    // Only one ordering puts the whole of one sample below the other, so the extreme values of U,
    // 0 and 30 * 30 = 900, have a count of 1 each.
    EXPECT_EQ(counts.front(), 1u);
    EXPECT_EQ(counts.back(), 1u);
}

}  // namespace
