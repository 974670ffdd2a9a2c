// The summary of repeated timings: the order statistics, the spread, and which runs lie far out.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "numeric/testing/NamedCase.h"
#include "statistics/RunStatistics.h"

namespace {

struct SummaryCase : TestSupport::NamedCase {
    std::vector<double> values;
    double median;
    double minimum;
    double maximum;
    double mean;
    double standardDeviation;  // NAN: none
    std::vector<std::size_t> outliers;
};

class Summary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(Summary, GivesTheMedianTheSpreadAndTheOutliers) {
    const SummaryCase& c = GetParam();
    const RunStatistics::Summary s = RunStatistics::summarise(c.values);
    EXPECT_DOUBLE_EQ(s.median, c.median);
    EXPECT_DOUBLE_EQ(s.minimum, c.minimum);
    EXPECT_DOUBLE_EQ(s.maximum, c.maximum);
    EXPECT_DOUBLE_EQ(s.mean, c.mean);
    if (std::isnan(c.standardDeviation)) {
        EXPECT_FALSE(s.standardDeviation.has_value());
    } else {
        ASSERT_TRUE(s.standardDeviation.has_value());
        EXPECT_NEAR(*s.standardDeviation, c.standardDeviation, 1e-12);
    }
    EXPECT_EQ(s.outliers, c.outliers);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Summary,
    ::testing::Values(
        SummaryCase{"OneValueHasNoDeviation", {0.5}, 0.5, 0.5, 0.5, 0.5, NAN, {}},
        // The median of an even count is the mean of the middle two; the order given is not sorted.
        SummaryCase{"EvenCount", {4, 1, 3, 2}, 2.5, 1, 4, 2.5, std::sqrt(5.0 / 3), {}},
        // Sample deviation (n - 1): 2, 4, 4, 4, 5, 5, 7, 9 has mean 5 and squares summing to 32.
        // The MAD is 0.5, so 9 scores 0.6745 * 4.5 / 0.5 = 6.1 and is out; 2 scores 3.4 and stays.
        SummaryCase{
            "SampleDeviation", {2, 4, 4, 4, 5, 5, 7, 9}, 4.5, 2, 9, 5, std::sqrt(32.0 / 7), {7}},
        // The standard deviations are Python's statistics.stdev of the same values.
        // MAD 0.01: 1.0 scores 0.6745 * 0.5 / 0.01 = 33.7, 0.53 scores 2.02 and stays.
        SummaryCase{"OneSlowRun",
                    {0.50, 0.51, 0.49, 0.50, 1.00, 0.53, 0.50, 0.51, 0.49},
                    0.50,
                    0.49,
                    1.00,
                    5.03 / 9,
                    0.16586473739499638,
                    {4}},
        // A fast run is flagged as well as a slow one.
        SummaryCase{"BothSides",
                    {0.1, 0.50, 0.51, 0.49, 0.50, 0.9},
                    0.50,
                    0.1,
                    0.9,
                    0.5,
                    std::sqrt(0.3202 / 5),
                    {0, 5}},
        // Most values equal: the MAD is 0 and every other value is out.
        SummaryCase{"MostlyEqual", {0.5, 0.5, 0.5, 0.6}, 0.5, 0.5, 0.6, 0.525, 0.05, {3}},
        SummaryCase{"AllEqual", {0.5, 0.5, 0.5}, 0.5, 0.5, 0.5, 0.5, 0, {}}),
    TestSupport::caseName);

}  // namespace
