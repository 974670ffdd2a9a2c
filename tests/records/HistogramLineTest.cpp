// The histogram line: where values fall, how tall a bin is, the median's bar, and the choice of
// characters from the locale the environment names.
#include <gtest/gtest.h>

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
    EXPECT_EQ(line[0], '|');
    EXPECT_EQ(line[15], '=');  // 2 of 4: half height
    EXPECT_EQ(line[29], ':');  // 1 of 4: two eighths
    EXPECT_EQ(line.find_first_not_of(' ', 1), 15u);
}

TEST(Histogram, PutsEqualValuesInTheMiddleAndSharesAnAxis) {
    const std::vector<double> same{2, 2, 2};
    EXPECT_EQ(HistogramLine::draw(same, Histogram::axisOf(same), false),
              std::string(15, ' ') + "|" + std::string(14, ' '));
    // On an axis from 0 to 8 the value 2 lies a quarter of the way: bin 7.
    const Histogram::Axis axis = Histogram::joined(Histogram::axisOf(same), {0, 8});
    EXPECT_EQ(HistogramLine::draw(same, axis, true),
              std::string(7, ' ') + "\u2503" + std::string(22, ' '));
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
