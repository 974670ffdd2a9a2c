// The comparison of records made up here, and its four forms: the verdict in words follows the
// interval, the differences of build and host are listed, and what a record says never reaches
// the terminal or a table as markup.
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/testing/NamedCase.h"
#include "records/Comparison.h"
#include "records/ComparisonReport.h"
#include "statistics/Histogram.h"
#include "support/RecordSchema.h"

namespace {

using Comparison::Verdict;

// n runs around `median` seconds, spread evenly over +-spread (a fraction of the median).
RecordReader::Record record(const std::string& file, std::size_t n, double median, double spread) {
    RecordReader::Record r;
    r.file = file;
    r.schemaVersion = 1;
    r.version = "1.0.0";
    r.started = "2026-12-26T10:00:00Z";
    r.kernelStateDigest = "31b26b3b9a8d93f7";
    for (std::size_t i = 0; i < n; ++i) {
        // Shuffled (7 is prime to every n used), so that the order of the runs is not the order of
        // their times; no two times are the same.
        const double place =
            n == 1 ? 0 : static_cast<double>(i * 7 % n) / static_cast<double>(n - 1) - 0.5;
        r.seconds.push_back(median * (1 + 2 * spread * place));
    }
    r.described = {{"build.compiler", "\"GCC\""},
                   {"build.flags", "\"-O2\""},
                   {"host.cpu", "\"Test CPU\""},
                   {"host.loadAverageStart", "[0.1,0.2,0.3]"}};
    return r;
}

// Rounds of `copies` copies, each round `copies` times `perCopy` seconds give or take 1 %.
RecordReader::Record withCopies(RecordReader::Record r, std::size_t copies, double perCopy) {
    RecordReader::Copies c;
    c.count = copies;
    for (std::size_t i = 0; i < 10; ++i) {
        c.roundSeconds.push_back(static_cast<double>(copies) * perCopy *
                                 (1 + 0.002 * static_cast<double>(i * 7 % 10) - 0.01));
    }
    r.copies = c;
    return r;
}

TEST(ComparisonCopies, CompareThroughputOnlyWhenBothRecordsHaveRounds) {
    const RecordReader::Record one = record("a.json", 10, 0.25, 0.01);
    // A: 4 copies at 0.26 s a run; B: 8 copies at 0.13 s a run of a round (twice the throughput).
    const std::vector<RecordReader::Record> records{withCopies(one, 4, 0.26),
                                                    withCopies(one, 8, 0.13), one};
    const Comparison::Result result = Comparison::compare(records);
    ASSERT_EQ(result.copies.size(), 2u);
    const Comparison::CopiesVersus& b = result.copies[0];
    EXPECT_EQ(b.firstCopies, 4u);
    EXPECT_EQ(b.otherCopies, 8u);
    ASSERT_TRUE(b.throughput);
    EXPECT_EQ(b.throughput->verdict, Verdict::faster);
    EXPECT_NEAR(b.throughput->ratio, 0.5, 0.01);
    EXPECT_NE(b.noteText.find("A ran 4 copies and B 8 copies"), std::string::npos) << b.noteText;
    const Comparison::CopiesVersus& c = result.copies[1];
    EXPECT_FALSE(c.throughput);
    EXPECT_EQ(c.noteText,
              "C has no copies: only the one copy's runs are compared, not the rounds of copies");
    // The one copy's runs are compared as ever: the same work, no difference.
    EXPECT_EQ(result.versus[1].time.verdict, Verdict::noDifference);
}

TEST(ComparisonCopies, LeaveRecordsWithoutCopiesAsTheyWere) {
    const std::vector<RecordReader::Record> records{record("a.json", 10, 0.25, 0.01),
                                                    record("b.json", 10, 0.25, 0.01)};
    EXPECT_TRUE(Comparison::compare(records).copies.empty());
    const std::string json = ComparisonReport::render(Comparison::compare(records), records,
                                                      RecordForms::Format::json, false);
    EXPECT_EQ(json.find("\"copies\""), std::string::npos);
}

// Each form shows the copies' throughput and its note beside the one copy's comparison, and the
// JSON holds to its schema with them.
TEST(ComparisonCopies, ShowThroughputAndNoteInEveryForm) {
    const RecordReader::Record one = record("a.json", 10, 0.25, 0.01);
    const std::vector<RecordReader::Record> records{withCopies(one, 4, 0.26),
                                                    withCopies(one, 8, 0.13), one};
    const Comparison::Result result = Comparison::compare(records);
    const std::string& faster = result.copies[0].throughput->verdictText;
    const std::string& without = result.copies[1].noteText;
    for (const RecordForms::Format format :
         {RecordForms::Format::markdown, RecordForms::Format::json}) {
        const std::string out = ComparisonReport::render(result, records, format, false);
        EXPECT_NE(out.find(faster), std::string::npos) << out;
        EXPECT_NE(out.find(without), std::string::npos) << out;
    }
    const std::string text =
        ComparisonReport::render(result, records, RecordForms::Format::text, false);
    // The text wraps its lines: their starts.
    EXPECT_NE(text.find("   throughput of the copies (a round's time per copy): B is"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("   note: C has no copies: only the one copy's runs"), std::string::npos)
        << text;
    const std::string json =
        ComparisonReport::render(result, records, RecordForms::Format::json, false);
    const auto j = nlohmann::json::parse(json);
    EXPECT_EQ(j["comparisons"][0]["copies"]["throughput"]["verdict"], "faster");
    EXPECT_EQ(j["comparisons"][1]["copies"]["throughput"], nullptr);
    EXPECT_EQ(j["comparisons"][1]["copies"]["otherCopies"], 0);
    if (TestSupport::canValidateRecords()) {
        EXPECT_EQ(TestSupport::comparisonSchemaProblems(json), "");
    }
}

struct VerdictCase : TestSupport::NamedCase {
    std::size_t runs;
    double ratio;  // B's median over A's
    double spread;
    Verdict verdict;
    const char* words;  // a part of the verdict or the note
};

class ComparisonVerdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(ComparisonVerdict, FollowsTheTestAndTheInterval) {
    const VerdictCase& c = GetParam();
    const std::vector<RecordReader::Record> records{
        record("a.json", c.runs, 0.5, c.spread), record("b.json", c.runs, 0.5 * c.ratio, c.spread)};
    const Comparison::Result result = Comparison::compare(records);
    ASSERT_EQ(result.versus.size(), 1u);
    const Comparison::Contrast& v = result.versus[0].time;
    EXPECT_EQ(v.verdict, c.verdict) << v.verdictText;
    EXPECT_NE((v.verdictText + " / " + v.noteText).find(c.words), std::string::npos)
        << v.verdictText << " / " << v.noteText;
    EXPECT_NEAR(v.medianRatio, c.ratio, 1e-12);
    EXPECT_LE(v.ratioInterval.lower, v.ratio);
    EXPECT_GE(v.ratioInterval.upper, v.ratio);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ComparisonVerdict,
    ::testing::Values(
        VerdictCase{"Faster", 20, 0.928, 0.01, Verdict::faster,
                    "B is 7.2 % faster than A (95 % CI "},
        VerdictCase{"Slower", 20, 1.1, 0.01, Verdict::slower,
                    "B is 10.0 % slower than A (95 % CI "},
        VerdictCase{"Same", 20, 1.0, 0.01, Verdict::noDifference, "no difference detected at 95 %"},
        VerdictCase{"TooNoisyToSee5Percent", 8, 1.0, 0.2, Verdict::noDifference,
                    "too few runs to detect a difference of 5 %"},
        VerdictCase{"ThreeRunsEach", 3, 0.5, 0.01, Verdict::tooFewRuns,
                    "the whole range of 3 and 3 runs covers only 90 %"},
        VerdictCase{"OneRunEach", 1, 0.5, 0.0, Verdict::tooFewRuns, "covers only 0 %"}),
    TestSupport::caseName);

// Tied times: two values only, `a` of A's ten runs and `b` of B's at the lower. The interval of
// the ratio may end exactly at 1 while p is below 0.05; the verdict follows p, in every case.
TEST(Comparison, VerdictNeverContradictsThePValueOnTiedTimes) {
    for (std::size_t a = 1; a < 10; ++a) {
        for (std::size_t b = 1; b < 10; ++b) {
            std::vector<RecordReader::Record> records{record("a.json", 10, 0.2, 0),
                                                      record("b.json", 10, 0.2, 0)};
            for (std::size_t i = 0; i < 10; ++i) {
                records[0].seconds[i] = i < a ? 0.20 : 0.21;
                records[1].seconds[i] = i < b ? 0.20 : 0.21;
            }
            const Comparison::Result result = Comparison::compare(records);
            const Comparison::Contrast& v = result.versus[0].time;
            const bool found = v.verdict == Verdict::faster || v.verdict == Verdict::slower;
            EXPECT_EQ(found, v.test.p < 0.05) << a << " " << b << ": " << v.verdictText;
            if (found) {
                EXPECT_EQ(v.verdict == Verdict::faster, b > a) << v.verdictText;
            }
        }
    }
    // The case that read "no difference detected" beside p 0.032: the interval ends at 1.
    std::vector<RecordReader::Record> records{record("a.json", 10, 0.2, 0),
                                              record("b.json", 10, 0.2, 0)};
    for (std::size_t i = 0; i < 10; ++i) {
        records[0].seconds[i] = i < 2 ? 0.20 : 0.21;
        records[1].seconds[i] = i < 7 ? 0.20 : 0.21;
    }
    const Comparison::Result result = Comparison::compare(records);
    const Comparison::Contrast& v = result.versus[0].time;
    EXPECT_EQ(v.ratioInterval.upper, 1.0);
    EXPECT_LT(v.test.p, 0.05);
    EXPECT_EQ(v.verdict, Verdict::faster) << v.verdictText;
}

// A shift of 0.004 % over many runs is found with a tiny p: the verdict shows it with the digits
// that tell it from nothing, not "0.0 % slower (95 % CI 0.0 to 0.0 %)".
TEST(Comparison, ShowsASmallShiftWithEnoughDigits) {
    const std::vector<RecordReader::Record> records{record("a.json", 1000, 0.25, 0.0001),
                                                    record("b.json", 1000, 0.25 * 1.00004, 0.0001)};
    const Comparison::Result result = Comparison::compare(records);
    const Comparison::Contrast& v = result.versus[0].time;
    ASSERT_EQ(v.verdict, Verdict::slower) << v.verdictText;
    EXPECT_LT(v.test.p, 1e-20);
    EXPECT_TRUE(v.verdictText.starts_with("B is 0.004")) << v.verdictText << " p " << v.test.p;
    EXPECT_EQ(v.verdictText.find(" 0.0 "), std::string::npos) << v.verdictText;
    EXPECT_NE(v.noteText.find("smaller than the threshold of 5 %"), std::string::npos)
        << v.noteText;
    EXPECT_EQ(Comparison::percentDecimals(7.2, 5.1, 9.0), 1);
    EXPECT_EQ(Comparison::percentDecimals(0.05, 0.01, 0.09), 2);
    EXPECT_EQ(Comparison::percentDecimals(0, 0, 0), 1);
}

// The confidence and the threshold given: the intervals widen with the confidence, the words say
// it, and the note speaks of the threshold.
TEST(Comparison, TakesTheConfidenceAndTheThresholdGiven) {
    const std::vector<RecordReader::Record> records{record("a.json", 12, 0.5, 0.05),
                                                    record("b.json", 12, 0.5 * 1.02, 0.05)};
    const Comparison::Result at95 = Comparison::compare(records);
    const Comparison::Result at99 = Comparison::compare(records, {0.99, 1});
    EXPECT_LT(at99.versus[0].time.ratioInterval.lower, at95.versus[0].time.ratioInterval.lower);
    EXPECT_GT(at99.records[0].time.medianInterval.coverage, 0.99);
    EXPECT_NE(at99.versus[0].time.verdictText.find("at 99 %"), std::string::npos)
        << at99.versus[0].time.verdictText;
    EXPECT_NE(at99.versus[0].time.noteText.find("a difference of 1 %"), std::string::npos)
        << at99.versus[0].time.noteText;
    const std::string text =
        ComparisonReport::render(at99, records, RecordForms::Format::text, false);
    EXPECT_NE(text.find("99 % CI"), std::string::npos) << text;
    EXPECT_EQ(text.find("95 %"), std::string::npos) << text;
}

// CPU time and chain units are compared where both records have them, each with its own test.
TEST(Comparison, ComparesCpuTimeAndChainUnitsWhereBothRecordsHaveThem) {
    std::vector<RecordReader::Record> records{record("a.json", 20, 0.5, 0.01),
                                              record("b.json", 20, 0.5, 0.01),
                                              record("c.json", 20, 0.5, 0.01)};
    for (auto& r : records) {
        r.cpuSeconds = r.seconds;
        r.chainUnits = r.seconds;
    }
    // B takes as long, but 10 % more of it on a processor; C has no chain units.
    for (double& s : records[1].cpuSeconds) {
        s *= 1.1;
    }
    records[2].chainUnits.clear();
    const Comparison::Result result = Comparison::compare(records);
    ASSERT_TRUE(result.versus[0].cpuTime);
    EXPECT_EQ(result.versus[0].time.verdict, Verdict::noDifference);
    EXPECT_EQ(result.versus[0].cpuTime->verdict, Verdict::slower);
    EXPECT_TRUE(
        result.versus[0].cpuTime->verdictText.starts_with("B takes 10.0 % more CPU time than A"))
        << result.versus[0].cpuTime->verdictText;
    EXPECT_NEAR(result.versus[0].cpuTime->meanRatio.ratio, 1.1, 1e-12);
    ASSERT_TRUE(result.versus[0].chainUnits);
    EXPECT_FALSE(result.versus[1].chainUnits);
    EXPECT_FALSE(result.records[2].chainUnits);
    const std::string text =
        ComparisonReport::render(result, records, RecordForms::Format::text, true);
    EXPECT_NE(text.find("   CPU time: B takes 10.0 % more CPU time than A"), std::string::npos)
        << text;
    EXPECT_NE(text.find("means: B takes 1.10 ± 0.01 × more CPU time than A"), std::string::npos)
        << text;
    EXPECT_NE(text.find("   chain units: no difference in chain units detected at 95 %"),
              std::string::npos)
        << text;
}

// Records of different versions that are otherwise the same say so.
TEST(Comparison, ListsADifferentProgramVersion) {
    std::vector<RecordReader::Record> records{record("a.json", 5, 0.5, 0.01),
                                              record("b.json", 5, 0.5, 0.01)};
    records[1].version = "1.1.0";
    const Comparison::Result result = Comparison::compare(records);
    ASSERT_EQ(result.versus[0].differences.size(), 1u);
    EXPECT_EQ(result.versus[0].differences[0].field, "program.version");
    const std::string text =
        ComparisonReport::render(result, records, RecordForms::Format::text, false);
    EXPECT_NE(text.find("program.version: \"1.0.0\" -> \"1.1.0\""), std::string::npos) << text;
    EXPECT_EQ(text.find("build and host: the same"), std::string::npos) << text;
}

TEST(Comparison, ListsTheFieldsThatDifferButNotTheMomentaryOnes) {
    std::vector<RecordReader::Record> records{record("a.json", 5, 0.5, 0.01),
                                              record("b.json", 5, 0.5, 0.01)};
    records[1].described[1].second = "\"-O3\"";
    records[1].described[3].second = "[9.0,9.0,9.0]";
    records[1].described.erase(records[1].described.begin());
    records[1].described.push_back({"host.smtActive", "true"});
    records[1].described.push_back({"host.processorsUsed[1].processor", "13"});
    records[1].described.push_back({"host.processorsUsed[1].governor", "null"});
    const Comparison::Result result = Comparison::compare(records);
    const std::vector<Comparison::Difference>& d = result.versus[0].differences;
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].field, "build.compiler");
    EXPECT_EQ(d[0].other, "absent");
    EXPECT_EQ(d[1].field, "build.flags");
    EXPECT_EQ(d[1].first, "\"-O2\"");
    EXPECT_EQ(d[1].other, "\"-O3\"");
    EXPECT_EQ(d[2].field, "host.smtActive");
    EXPECT_EQ(d[2].first, "absent");
}

TEST(Comparison, LabelsARecordByItsLabelOrByWhereAndWhenItRan) {
    std::vector<RecordReader::Record> records{record("a.json", 5, 0.5, 0.01),
                                              record("b.json", 5, 0.5, 0.01)};
    records[1].label = "laptop";
    const Comparison::Result result = Comparison::compare(records);
    EXPECT_EQ(result.records[0].label, "Test CPU, velkra 1.0.0, started 2026-12-26T10:00:00Z");
    EXPECT_EQ(result.records[1].label, "laptop");
}

// The width of a line in columns: one per character.
std::size_t columns(const std::string& line) {
    std::size_t n = 0;
    for (const char c : line) {
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1u : 0u;
    }
    return n;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        all.push_back(line);
    }
    return all;
}

// Three records, one with a hostile label, long warnings and a long path.
std::vector<RecordReader::Record> reportRecords() {
    std::vector<RecordReader::Record> records{record("a.json", 20, 0.5, 0.02),
                                              record("b.json", 20, 0.46, 0.02),
                                              record(std::string(120, 'p') + ".json", 4, 0.6, 0.3)};
    records[1].label = "laptop | \x1b[2J *fast*, \xc2\x9b";
    records[1].warnings.push_back({"busy-machine", std::string(200, 'w')});
    records[2].complete = false;
    records[2].interruptedBy = "SIGINT";
    records[2].described[1].second = "\"" + std::string(100, 'f') + "\"";
    return records;
}

TEST(ComparisonReport, TextFitsEightyColumnsAndDrawsEveryRecordOnOneAxis) {
    const std::vector<RecordReader::Record> records = reportRecords();
    for (const bool utf8 : {false, true}) {
        const std::string text = ComparisonReport::render(Comparison::compare(records), records,
                                                          RecordForms::Format::text, utf8);
        for (const std::string& line : lines(text)) {
            EXPECT_LE(columns(line), 80u) << line;
            EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
            EXPECT_EQ(line.find("\xc2\x9b"), std::string::npos) << line;
        }
        EXPECT_NE(text.find("laptop | \\x1B[2J *fast*, \\xC2\\x9B"), std::string::npos) << text;
        EXPECT_NE(text.find("B against A: B is 8.0 % faster than A"), std::string::npos) << text;
        EXPECT_NE(text.find("incomplete: interrupted by SIGINT"), std::string::npos) << text;
        EXPECT_NE(text.find("   warning busy-machine:"), std::string::npos) << text;
        // The long flags whole, wrapped: the same without the blanks and line breaks.
        std::string joined;
        std::copy_if(text.begin(), text.end(), std::back_inserter(joined),
                     [](char c) { return c != ' ' && c != '\n'; });
        EXPECT_NE(joined.find("build.flags:\"-O2\"->\"" + std::string(100, 'f') + "\""),
                  std::string::npos)
            << text;
        // One histogram line per record, all of the same width.
        for (const char* name : {"A  ", "B  ", "C  "}) {
            const auto at = text.find("\n" + std::string(name), text.find("bins, the median"));
            ASSERT_NE(at, std::string::npos) << text;
            const std::string bar = text.substr(at + 4, text.find('\n', at + 1) - at - 4);
            EXPECT_EQ(columns(bar), Histogram::bins + 10) << bar;
        }
    }
}

// A label of 66 "€" (198 bytes, 66 columns) and one of wide characters wrap by their columns,
// never inside a character.
TEST(ComparisonReport, TextWrapsALabelByDisplayColumns) {
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    std::string euros;
    std::string wide;
    for (int i = 0; i < 66; ++i) {
        euros += "\u20ac";
        wide += "\u6f22";
    }
    std::vector<RecordReader::Record> records{record("a.json", 20, 0.5, 0.02),
                                              record("b.json", 20, 0.5, 0.02)};
    records[0].label = euros;
    records[1].label = wide;
    const std::string text = ComparisonReport::render(Comparison::compare(records), records,
                                                      RecordForms::Format::text, true, locale);
    ::freelocale(locale);
    // The euros fit one line after the indent; the wide ones take two lines of at most 76.
    EXPECT_NE(text.find("\n   " + euros + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n   " + wide.substr(0, 38 * 3) + "\n   " + wide.substr(38 * 3) + "\n"),
              std::string::npos)
        << text;
}

// One run of 0.70 s among 0.22 to 0.25 s: the axis is the bulk's, the far run is counted at its
// end on its record's line, and the lines still fit.
TEST(ComparisonReport, TextCountsAFarRunBeyondTheAxis) {
    std::vector<RecordReader::Record> records{record("a.json", 29, 0.235, 0.06),
                                              record("b.json", 30, 0.235, 0.06)};
    records[1].seconds.back() = 0.70;
    const std::string text = ComparisonReport::render(Comparison::compare(records), records,
                                                      RecordForms::Format::text, false);
    EXPECT_NE(text.find("The runs from 0.2209 to 0.2491 s in 30 bins"), std::string::npos) << text;
    const auto a = text.find("\nA  ", text.find("30 bins"));
    const auto b = text.find("\nB  ", a);
    ASSERT_NE(b, std::string::npos) << text;
    const std::string lineA = text.substr(a + 1, text.find('\n', a + 1) - a - 1);
    const std::string lineB = text.substr(b + 1, text.find('\n', b + 1) - b - 1);
    EXPECT_NE(lineB.find(" > 1  0.2350 s"), std::string::npos) << lineB;
    EXPECT_EQ(lineA.size(), lineB.size()) << text;
    // The bulk spreads over the bins instead of two of them.
    EXPECT_LE(std::count(lineA.begin(), lineA.end(), ' '), 2 + 3 + 2 + 4 + 2) << lineA;
    for (const std::string& line : lines(text)) {
        EXPECT_LE(columns(line), 80u) << line;
    }
}

TEST(ComparisonReport, JsonCarriesEveryFigure) {
    const std::vector<RecordReader::Record> records = reportRecords();
    const Comparison::Result result = Comparison::compare(records);
    const auto j = nlohmann::json::parse(
        ComparisonReport::render(result, records, RecordForms::Format::json, false));
    ASSERT_EQ(j["records"].size(), 3u);
    EXPECT_EQ(j["records"][1]["label"], *records[1].label);
    EXPECT_EQ(j["records"][0]["medianSeconds"], result.records[0].time.median);
    EXPECT_EQ(j["records"][2]["complete"], false);
    ASSERT_EQ(j["comparisons"].size(), 2u);
    const auto& b = j["comparisons"][0];
    EXPECT_EQ(b["name"], "B");
    EXPECT_EQ(b["verdict"], "faster");
    EXPECT_EQ(b["hodgesLehmannRatio"], result.versus[0].time.ratio);
    EXPECT_EQ(b["ratioInterval"]["lower"], result.versus[0].time.ratioInterval.lower);
    EXPECT_EQ(b["p"], result.versus[0].time.test.p);
    EXPECT_EQ(b["pMethod"], "exact");
    EXPECT_EQ(b["percent"]["estimate"], result.versus[0].time.percent);
    EXPECT_EQ(j["comparisons"][1]["verdict"], "no-difference");
    EXPECT_EQ(j["comparisons"][1]["differences"][0]["field"], "build.flags");
}

// The JSON holds to doc/comparison.schema.json, with CPU times and chain units and without.
TEST(ComparisonReport, JsonHoldsToItsSchema) {
    if (!TestSupport::canValidateRecords()) {
        GTEST_SKIP() << "no schema check in this build";
    }
    std::vector<RecordReader::Record> records = reportRecords();
    records[0].cpuSeconds = records[0].seconds;
    records[1].cpuSeconds = records[1].seconds;
    records[0].chainUnits = records[0].seconds;
    const std::string json = ComparisonReport::render(Comparison::compare(records, {0.99, 2}),
                                                      records, RecordForms::Format::json, false);
    EXPECT_EQ(TestSupport::comparisonSchemaProblems(json), "");
    // The check can fail.
    auto j = nlohmann::json::parse(json);
    j["comparisons"][0]["verdict"] = "quicker";
    j["records"][1].erase("cpuTime");
    EXPECT_NE(TestSupport::comparisonSchemaProblems(j.dump()), "");
}

TEST(ComparisonReport, CsvHasARowPerRecordWithTheLabelQuoted) {
    const std::vector<RecordReader::Record> records = reportRecords();
    const std::vector<std::string> rows = lines(ComparisonReport::render(
        Comparison::compare(records), records, RecordForms::Format::csv, false));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].starts_with("record,measure,unit,file,label,complete,interruptedBy,"))
        << rows[0];
    EXPECT_TRUE(rows[2].starts_with(
        "B,time,seconds,b.json,\"laptop | \\x1B[2J *fast*, \\xC2\\x9B\",true,,busy-machine: www"))
        << rows[2];
    EXPECT_TRUE(rows[3].starts_with(
        "C,time,seconds," + std::string(120, 'p') +
        ".json,\"Test CPU, velkra 1.0.0, started 2026-12-26T10:00:00Z\",false,SIGINT,,4,"))
        << rows[3];
    // RFC 4180 fields: every row has the header's.
    const auto fields = [](const std::string& row) {
        std::size_t n = 1;
        bool quoted = false;
        for (const char c : row) {
            quoted = c == '"' ? !quoted : quoted;
            n += c == ',' && !quoted ? 1u : 0u;
        }
        return n;
    };
    for (const std::string& row : rows) {
        EXPECT_EQ(fields(row), fields(rows[0])) << row;
    }
}

TEST(ComparisonReport, MarkdownIsATableWithTheRatioColumnAndNoMarkupFromARecord) {
    const std::vector<RecordReader::Record> records = reportRecords();
    const std::vector<std::string> all = lines(ComparisonReport::render(
        Comparison::compare(records), records, RecordForms::Format::markdown, false));
    const auto header = std::find_if(all.begin(), all.end(), [](const std::string& row) {
        return row.starts_with("| | Record |");
    });
    ASSERT_LE(header + 5, all.end());
    const std::vector<std::string> rows(header, header + 5);
    EXPECT_NE(rows[0].find("| Hodges–Lehmann ratio to A |"), std::string::npos) << rows[0];
    EXPECT_TRUE(rows[1].starts_with("|---|")) << rows[1];
    EXPECT_NE(rows[3].find("laptop \\| \\\\x1B\\[2J \\*fast\\*, \\\\xC2\\\\x9B"), std::string::npos)
        << rows[3];
    EXPECT_NE(rows[3].find("B is 8.0 % faster than A"), std::string::npos) << rows[3];
    // Every row of the table has the header's cells.
    const auto cells = [](const std::string& row) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            n += row[i] == '|' && (i == 0 || row[i - 1] != '\\') ? 1u : 0u;
        }
        return n;
    };
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(cells(rows[i]), cells(rows[0])) << rows[i];
    }
    // The files, the interrupted record and the warnings, before the table.
    const std::string md(ComparisonReport::render(Comparison::compare(records), records,
                                                  RecordForms::Format::markdown, false));
    EXPECT_NE(md.find("- A: a.json\n- B: b.json\n  - warning busy-machine: www"), std::string::npos)
        << md;
    EXPECT_NE(md.find(".json\n  - **incomplete**: interrupted by SIGINT\n"), std::string::npos)
        << md;
    EXPECT_NE(md.find("- build.flags: \"-O2\" → \"" + std::string(100, 'f') + "\""),
              std::string::npos)
        << md;
}

}  // namespace
