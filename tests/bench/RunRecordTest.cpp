// The record of repeated runs in its three forms, from a record made up here: every run's two times
// and digest in the right place, the summary over the right series, the outliers marked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/RunRecord.h"

namespace {

using CommandLine::Format;

// Three runs of 0.5 s and a slow fourth; the Results as the program's clock would give them.
RunRecord::Record sampleRecord() {
    // The first three runs lie close together and the fourth far off, so that just one run is an
    // outlier. Fields that could be mixed up, such as the processor counts 8 and 4, differ on
    // purpose in value.
    RunRecord::Record r;
    r.build = {"1.2.3", "GCC", "12.2.0", "Release", "-O2 -ffp-contract=off", "x86_64"};
    r.host = {"Test CPU \"quoted\"", 8, 4, "Linux 6.1.0", "#1 SMP", "x86_64", "glibc 2.36"};
    r.started = "2026-05-01T09:30:00Z";
    r.warmupRuns = 2;
    r.monotonicResolutionNanoseconds = 1;
    // The leading zero digit shows whether a renderer pads the digest to all 16 hex digits.
    constexpr std::uint64_t digest = 0x0123456789ABCDEFull;
    // Each Single is given by its bits, so its value is exact: 0x3F0A3D71 is the Single nearest
    // .54, about 0.54000002. The two times of a run differ slightly except in runs 2 and 4, which
    // tells the Result series from the monotonic one.
    r.runs = {{Single{0x3F000000}, 501'000'000, digest},  // .5
              {Single{0x3F0A3D71}, 540'000'000, digest},  // .54
              {Single{0x3F000000}, 499'000'000, digest},
              {Single{0x3FC00000}, 1'500'000'000, digest}};  // 1.5
    return r;
}

TEST(RunRecordJson, SaysWhatRanWhereHowFastAndThatTheWorkWasTheSame) {
    // The ordered variant keeps members as they were written. The plain json type sorts its keys,
    // so "max" would come before "median" and the check of the first key below would fail.
    const nlohmann::ordered_json j =
        nlohmann::ordered_json::parse(RunRecord::render(sampleRecord(), Format::json));
    EXPECT_EQ(j["program"]["name"], "velkra");
    EXPECT_EQ(j["program"]["version"], "1.2.3");
    EXPECT_EQ(j["build"]["compiler"], "GCC");
    EXPECT_EQ(j["build"]["flags"], "-O2 -ffp-contract=off");
    EXPECT_EQ(j["build"]["architecture"], "x86_64");
    EXPECT_EQ(j["host"]["cpu"], "Test CPU \"quoted\"");
    EXPECT_EQ(j["host"]["processors"], 8);
    EXPECT_EQ(j["host"]["processorsAvailable"], 4);
    EXPECT_EQ(j["host"]["kernel"], "Linux 6.1.0");
    EXPECT_EQ(j["host"]["cLibrary"], "glibc 2.36");
    EXPECT_EQ(j["started"], "2026-05-01T09:30:00Z");
    EXPECT_EQ(j["kernelStateDigest"], "0123456789abcdef");
    EXPECT_EQ(j["warmupRuns"], 2);

    const auto& runs = j["runs"];
    // Fatal, because the indexing below would run past the end of a shorter array.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0]["run"], 1);
    EXPECT_EQ(runs[1]["resultText"], ".54");
    // Compared with the float literal: the Single widened to double is not the double 0.54.
    EXPECT_EQ(runs[1]["resultSeconds"], 0.54f);
    EXPECT_EQ(runs[1]["monotonicNanoseconds"], 540'000'000u);
    EXPECT_DOUBLE_EQ(runs[1]["monotonicSeconds"].get<double>(), 0.54);
    EXPECT_EQ(runs[3]["kernelStateDigest"], "0123456789abcdef");
    EXPECT_EQ(runs[3]["outlier"], true);
    EXPECT_EQ(runs[0]["outlier"], false);

    const auto& summary = j["summary"];
    EXPECT_EQ(summary["runs"], 4);
    const auto& monotonic = summary["monotonicSeconds"];
    EXPECT_EQ(monotonic.begin().key(), "median");
    // Four runs have no middle one, so the median is the mean of the two in the middle: (0.501 +
    // 0.540) / 2 = 0.5205.
    EXPECT_DOUBLE_EQ(monotonic["median"].get<double>(), 0.5205);
    EXPECT_DOUBLE_EQ(monotonic["min"].get<double>(), 0.499);
    EXPECT_DOUBLE_EQ(monotonic["max"].get<double>(), 1.5);
    // Runs are numbered from 1 here, so runs[3] is run 4.
    EXPECT_EQ(monotonic["outlierRuns"], nlohmann::ordered_json::array({4}));
    EXPECT_DOUBLE_EQ(summary["resultSeconds"]["median"].get<double>(), (0.5 + 0.54f) / 2);
}

// The sample deviation divides by n - 1, which is zero for one run. JSON has no NaN, so the value
// is null.
TEST(RunRecordJson, ASingleRunHasNoStandardDeviation) {
    RunRecord::Record r = sampleRecord();
    r.runs.resize(1);
    const nlohmann::ordered_json j =
        nlohmann::ordered_json::parse(RunRecord::render(r, Format::json));
    EXPECT_TRUE(j["summary"]["monotonicSeconds"]["standardDeviation"].is_null());
}

TEST(RunRecordCsv, IsAHeaderAndARowPerRun) {
    std::istringstream lines(RunRecord::render(sampleRecord(), Format::csv));
    std::vector<std::string> rows;
    // getline gives no extra empty row for a line feed at the very end, so the count is the header
    // plus four runs.
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0],
              "run,resultText,resultSeconds,monotonicNanoseconds,kernelStateDigest,outlier");
    EXPECT_EQ(rows[1], "1,.5,0.5,501000000,0123456789abcdef,false");
    // The seconds are the Single's value written with a double's digits, hence the tail after
    // 0.54, while resultText keeps the short form.
    EXPECT_EQ(rows[2], "2,.54,0.5400000214576721,540000000,0123456789abcdef,false");
    EXPECT_EQ(rows[4], "4,1.5,1.5,1500000000,0123456789abcdef,true");
}

// The histogram line takes its characters from the locale the environment names.
class ScopedLocale {
public:
    // LC_ALL overrides LANG and the other LC_ variables. The old value is copied into a string at
    // once, since setenv may invalidate the pointer getenv returned.
    explicit ScopedLocale(const char* name) {
        const char* old = std::getenv("LC_ALL");
        saved_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("LC_ALL", name, 1);
    }
    ~ScopedLocale() {
        if (saved_) {
            ::setenv("LC_ALL", saved_->c_str(), 1);
        } else {
            ::unsetenv("LC_ALL");
        }
    }

private:
    // Empty means the variable was unset, which differs from set to an empty text: the destructor
    // then removes it.
    std::optional<std::string> saved_;
};

// The whole text is compared, histogram included, so the locale is pinned first. The guard needs a
// name: a temporary would restore the environment before render runs.
TEST(RunRecordText, LeadsWithTheMedianAndNamesTheOutliers) {
    const ScopedLocale ascii("C");
    // The deviation has the divisor n - 1: the squares of the monotonic times' distances from the
    // mean 0.76 add up to 0.731202, and the root of a third of that is 0.4937. Dividing by 4 would
    // give 0.4276.
    EXPECT_EQ(RunRecord::render(sampleRecord(), Format::text),
              "velkra 1.2.3: 4 runs of the same work, after 2 warm-up runs\n"
              "kernel state digest 0123456789abcdef\n"
              "\n"
              "                    median      min      max     mean  std. dev.\n"
              "monotonic clock s   0.5205   0.4990   1.5000   0.7600     0.4937\n"
              "Result s            0.5200   0.5000   1.5000   0.7600     0.4937\n"
              "outliers: run 4 (1.5000 s) (modified z-score above 3.5)\n"
              "distribution 0.4990 |=                           = 1.5000 s\n"
              "\n"
              "  run  Result      monotonic s\n"
              "    1  .5          0.501000000\n"
              "    2  .54         0.540000000\n"
              "    3  .5          0.499000000\n"
              "    4  1.5         1.500000000  outlier\n");
}

TEST(RunRecordText, DrawsTheRunsInBlockCharactersInAUtf8Locale) {
    const ScopedLocale utf8("C.UTF-8");
    const std::string text = RunRecord::render(sampleRecord(), Format::text);
    // The wide gap is the empty stretch between 0.540 s and 1.5 s, as in the ASCII form.
    EXPECT_NE(
        text.find("distribution 0.4990 \u2503\u2584                           \u2584 1.5000 s\n"),
        std::string::npos)
        << text;
}

// The lines looked for here hold no histogram characters, so no locale is set.
TEST(RunRecordText, ASingleRunHasNoDeviation) {
    RunRecord::Record r = sampleRecord();
    r.runs.resize(1);
    r.warmupRuns = 0;
    const std::string text = RunRecord::render(r, Format::text);
    // The line feed right after "work" proves that the warm-up clause is gone when there were no
    // warm-up runs.
    EXPECT_NE(text.find("velkra 1.2.3: 1 run of the same work\n"), std::string::npos) << text;
    EXPECT_NE(text.find("monotonic clock s   0.5010   0.5010   0.5010   0.5010          -\n"),
              std::string::npos)
        << text;
}

}  // namespace
