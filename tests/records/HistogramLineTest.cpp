// The histogram line: where values fall, how tall a bin is, the axis of the bulk with the far runs
// counted beyond it, the median's mark beneath the heights, and the choice of characters from the
// locale the environment names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "records/HistogramLine.h"

namespace {

TEST(Histogram, PutsTheExtremesInTheEndBinsAndScalesToTheFullest) {
    // Four at the bottom, two in the middle bin of the upper half, one at the top; median 1.
    const std::vector<double> v{1, 1, 1, 1, 2.5, 2.5, 4};
    const std::string line = HistogramLine::draw(v, Histogram::axisOf(v), false);
    ASSERT_EQ(line.size(), Histogram::bins);
    EXPECT_EQ(line[0], '@');  // the fullest, though the median's bin
    EXPECT_EQ(line[15], '=');  // 2 of 4: half height
    EXPECT_EQ(line[29], ':');  // 1 of 4: two eighths
    EXPECT_EQ(line.find_first_not_of(' ', 1), 15u);
    EXPECT_EQ(HistogramLine::medianMark(v, Histogram::axisOf(v), false),
              "^" + std::string(29, ' '));
}

TEST(Histogram, SetsTheAxisByTheBulkAndCountsTheFarRunsBeyondIt) {
    // 29 runs from 0.22 to 0.25 s and one of 0.70 s: on an axis to 0.70 the 29 would share two
    // bins.
    std::vector<double> v;
    for (int i = 0; i < 29; ++i) {
        v.push_back(0.22 + 0.03 * i / 28);
    }
    v.push_back(0.70);
    const Histogram::Axis axis = Histogram::axisOf(v);
    EXPECT_EQ(axis.lowest, 0.22);
    EXPECT_EQ(axis.highest, v[28]);
    const Histogram::Bins bins = Histogram::binned(v, axis);
    EXPECT_EQ(bins.below, 0u);
    EXPECT_EQ(bins.above, 1u);
    EXPECT_EQ(std::count(bins.counts.begin(), bins.counts.end(), 0u), 1);
    const std::string line = HistogramLine::draw(v, axis, false);
    EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 1) << line;
    const std::string mark = HistogramLine::medianMark(v, axis, false);
    EXPECT_EQ(mark.find('^'), bins.medianBin) << mark;
    EXPECT_EQ(mark.find_first_not_of(' '), mark.find_last_not_of(' '));
    // Below as above.
    std::vector<double> low{0.05};
    low.insert(low.end(), v.begin(), v.end() - 1);
    EXPECT_EQ(Histogram::binned(low, Histogram::axisOf(low)).below, 1u);
}

TEST(Histogram, PutsEqualValuesInTheMiddleAndSharesAnAxis) {
    const std::vector<double> same{2, 2, 2};
    EXPECT_EQ(HistogramLine::draw(same, Histogram::axisOf(same), false),
              std::string(15, ' ') + "@" + std::string(14, ' '));
    // On an axis from 0 to 8 the value 2 lies a quarter of the way: bin 7.
    const Histogram::Axis axis = Histogram::joined(Histogram::axisOf(same), {0, 8});
    EXPECT_EQ(HistogramLine::draw(same, axis, true),
              std::string(7, ' ') + "\u2588" + std::string(22, ' '));
    EXPECT_EQ(HistogramLine::medianMark(same, axis, true),
              std::string(7, ' ') + "\u25B2" + std::string(22, ' '));
}

TEST(Histogram, DrawsBlocksOnlyWhereTheEnvironmentNamesAUtf8Locale) {
    const struct {
        const char* all;
        const char* ctype;
        const char* lang;
        bool utf8;
    } cases[] = {
        {nullptr, nullptr, "en_GB.UTF-8", true}, {nullptr, nullptr, "de_DE.utf8", true},
        {nullptr, nullptr, nullptr, false},      {"C", nullptr, "en_GB.UTF-8", false},
        {nullptr, "POSIX", "C.UTF-8", false},    {"", "C.UTF-8", nullptr, true},
    };
    std::optional<std::string> saved[3];
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (std::size_t i = 0; i < 3; ++i) {
        if (const char* v = std::getenv(names[i])) {
            saved[i] = v;
        }
    }
    for (const auto& c : cases) {
        const char* values[] = {c.all, c.ctype, c.lang};
        for (std::size_t i = 0; i < 3; ++i) {
            if (values[i] != nullptr) {
                ::setenv(names[i], values[i], 1);
            } else {
                ::unsetenv(names[i]);
            }
        }
        EXPECT_EQ(HistogramLine::localeIsUtf8(), c.utf8)
            << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
            << (c.lang ? c.lang : "-");
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (saved[i]) {
            ::setenv(names[i], saved[i]->c_str(), 1);
        } else {
            ::unsetenv(names[i]);
        }
    }
}

}  // namespace
