// The record of repeated runs in its three forms, from a record made up here: every run's two times
// and digest in the right place, the summary over the right series, the outliers marked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/testing/NamedCase.h"
#include "records/RecordWarnings.h"
#include "records/RunRecord.h"
#include "support/RecordSchema.h"

namespace {

using OutputFormat = RecordForms::Format;

// The leading zero and the letters matter: the forms must print all sixteen digits, padded, and in
// lower case.
constexpr std::uint64_t sampleDigest = 0x0123456789ABCDEFull;

// A run on processor 2 for `seconds`, 98 % of them on a processor, with the chain at 0.70 ns before
// and 0.72 ns after.
RunRecord::Run sampleRun(std::uint32_t resultBits, const char* resultText,
                         std::uint64_t nanoseconds) {
    RunRecord::Run run;
    // The bits and the text are passed separately and nothing here checks one against the other,
    // so a caller must give a matching pair, such as 0x3F000000 with ".5".
    run.result = Single{resultBits};
    run.resultText = resultText;
    run.monotonicNanoseconds = nanoseconds;
    run.kernelStateDigest = sampleDigest;
    // Processor times are derived from the run's length, so the share is 0.97 + 0.01 = 98 % for a
    // run of any length. A run of 1.5 s gets 1.455 s and 0.015 s.
    const double seconds = static_cast<double>(nanoseconds) / 1e9;
    run.userCpuSeconds = 0.97 * seconds;
    run.systemCpuSeconds = 0.01 * seconds;
    run.involuntaryContextSwitches = 3;
    run.processorAtStart = 2;
    run.processorAtEnd = 2;
    // The two readings differ so that swapped fields would be noticed; their mean, 0.71 ns, is
    // what chain units are divided by.
    run.chainNanosecondsPerAdditionBefore = 0.70;
    run.chainNanosecondsPerAdditionAfter = 0.72;
    return run;
}

// Three runs of 0.5 s and a slow fourth; the Results as the program's clock would give them.
RunRecord::Record sampleRecord() {
    // Many expected strings below are worked out from these values, so a change here has to be
    // carried into the complete text and Markdown outputs as well as the single checks.
    RunRecord::Record r;
    r.build = {"1.2.3", "GCC", "12.2.0", "Release", "-O2 -ffp-contract=off", "x86_64"};
    // The quotation marks in the processor's name test the escaping in JSON.
    r.host = {"Test CPU \"quoted\"", 8, 4, "Linux 6.1.0", "#1 SMP", "x86_64", "glibc 2.36"};
    r.started = "2026-05-01T09:30:00Z";
    r.warmupRuns = 2;
    r.monotonicResolutionNanoseconds = 1;
    // The runs are not in order of time: the fastest is third. The median must come from sorted
    // values, (501 + 540) / 2 = 520.5 ms, while outliers keep their place in the series, here run
    // 4.
    r.runs = {sampleRun(0x3F000000, ".5", 501'000'000), sampleRun(0x3F0A3D71, ".54", 540'000'000),
              sampleRun(0x3F000000, ".5", 499'000'000),
              sampleRun(0x3FC00000, "1.5", 1'500'000'000)};
    // The bar would end a cell in a Markdown table and the quotation marks would end a JSON
    // string, so each form has something to escape.
    r.label = "laptop | on \"battery\"";
    r.conditions.loadAverageStart = Platform::LoadAverage{0.5, 0.25, 0.125};
    r.conditions.loadAverageEnd = Platform::LoadAverage{1.5, 0.5, 0.25};
    r.conditions.processorsUsed = {{2, "acpi-cpufreq", "performance", 800000, 3600000, 3400000}};
    r.conditions.boost = true;
    r.conditions.caches = std::vector<Platform::Cache>{{1, "Data", 49152}, {2, "Unified", 1 << 21}};
    r.conditions.smtActive = false;
    r.conditions.hypervisor = true;
    // Four processors, in agreement with the 4 of 8 available above; the series counts as pinned,
    // and its outlier advice leaves pinning out.
    r.conditions.affinity = {2, 3, 4, 5};
    // Taken from the runs as they are now. Tests that shorten the series later leave this number
    // as it was, unless they set it themselves.
    r.runsRequested = static_cast<std::uint32_t>(r.runs.size());
    return r;
}

// A record of a system that says nothing: no processor numbers, no chain, no sysfs, no load.
RunRecord::Record silentRecord() {
    // Starts from the sample so that the known parts, such as times, digest and processor share,
    // stay filled beside the missing ones.
    RunRecord::Record r = sampleRecord();
    for (RunRecord::Run& run : r.runs) {
        run.processorAtStart = run.processorAtEnd = std::nullopt;
        run.chainNanosecondsPerAdditionBefore = run.chainNanosecondsPerAdditionAfter = std::nullopt;
    }
    r.runs[1].chainNanosecondsPerAdditionBefore = 0.7;  // one reading alone gives no chain units
    r.label.reset();
    // Drops the load averages, boost, caches and the rest in one step. The list of processors goes
    // too, so its entry has to be added after this line.
    r.conditions = {};
    // One processor with nothing but its number, so that the fields inside an entry are tested for
    // null too.
    r.conditions.processorsUsed = {{0, {}, {}, {}, {}, {}}};
    return r;
}

// The record in `format` as the program writes it: its warnings worked out first.
std::string rendered(RunRecord::Record r, OutputFormat format, bool utf8 = false) {
    // The record is taken by value, so the warnings go into a copy and the caller's record stays
    // as it was. They have to be set before rendering, because the record is what carries them to
    // the output.
    r.warnings = RecordWarnings::of(r);
    return RunRecord::render(r, format, utf8);
}

// The sample with three rounds of two copies on processors 4 and 5, the second copy 20 % slower.
RunRecord::Record copiesRecord() {
    RunRecord::Record r = sampleRecord();
    RunRecord::Copies c;
    // Kept as the text that was asked for; the text form repeats it as "--copies 2".
    c.asked = "2";
    c.processors = {4, 5};
    c.roundsRequested = 3;
    // The first copy takes 500, 501 and 502 ms and the second 600, 601 and 602 ms. The small steps
    // make each round recognisable in the output.
    for (int i = 0; i < 3; ++i) {
        RunRecord::Run a =
            sampleRun(0x3F000000, ".5", 500'000'000 + 1'000'000u * static_cast<unsigned>(i));
        RunRecord::Run b =
            sampleRun(0x3F19999A, ".6", 600'000'000 + 1'000'000u * static_cast<unsigned>(i));
        // sampleRun puts its runs on processor 2, so both copies are moved to the processors
        // listed above.
        a.processorAtStart = a.processorAtEnd = 4;
        b.processorAtStart = b.processorAtEnd = 5;
        // The position in a round is the copy's number less one and must follow the order of the
        // processors: first 4, then 5.
        c.rounds.push_back({a, b});
    }
    // The four runs of the sample stay in the record beside the copies, as the one copy's own
    // series.
    r.copies = c;
    return r;
}

// A copy that did different work in the second round: the first round is kept.
RunRecord::Record differentCopyRecord() {
    RunRecord::Record r = copiesRecord();
    // Leaves the first round alone, since the failure belongs to the second.
    r.copies->rounds.resize(1);
    // The copy is given by index, so 1 is printed as copy 2, on processor 5. Flipping the lowest
    // bit of the digest turns its last digit from f to e, the smallest difference the message can
    // show.
    r.copies->failure = RunRecord::CopyFailure{RunRecord::CopyFailure::Kind::differentWork, 1, 5,
                                               sampleDigest ^ 1, ""};
    // Has to be set by hand: a failure among the copies does not change the flag here.
    r.complete = false;
    return r;
}

// Parsing throws on malformed JSON, which fails the calling test. The ordered type keeps the keys
// as they were written; the checks on the first and last key depend on that.
nlohmann::ordered_json jsonOf(const RunRecord::Record& r) {
    return nlohmann::ordered_json::parse(rendered(r, OutputFormat::json));
}

TEST(RunRecordJson, SaysWhatRanWhereHowFastAndThatTheWorkWasTheSame) {
    const nlohmann::ordered_json j =
        nlohmann::ordered_json::parse(rendered(sampleRecord(), OutputFormat::json));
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
    // The digest is written as a string: a number of 64 bits would lose digits in readers that
    // hold numbers as doubles.
    EXPECT_EQ(j["kernelStateDigest"], "0123456789abcdef");
    EXPECT_EQ(j["warmupRuns"], 2);

    const auto& runs = j["runs"];
    // Stops the test if the count is wrong, before the runs are read by index.
    ASSERT_EQ(runs.size(), 4u);
    // Runs are numbered from one, although the array starts at zero.
    EXPECT_EQ(runs[0]["run"], 1);
    EXPECT_EQ(runs[1]["resultText"], ".54");
    // Compared with the single-precision 0.54f because the Result is a single: widened to double
    // it is 0.5400000214576721, not 0.54.
    EXPECT_EQ(runs[1]["resultSeconds"], 0.54f);
    EXPECT_EQ(runs[1]["monotonicNanoseconds"], 540'000'000u);
    EXPECT_DOUBLE_EQ(runs[1]["monotonicSeconds"].get<double>(), 0.54);
    EXPECT_EQ(runs[3]["kernelStateDigest"], "0123456789abcdef");
    // The median is 520.5 ms and the median deviation 20.5 ms, so run 4 at 979.5 ms away scores
    // about 32 against the limit of 3.5. Run 2 scores about 0.6.
    EXPECT_EQ(runs[3]["outlier"], true);
    EXPECT_EQ(runs[0]["outlier"], false);

    const auto& summary = j["summary"];
    EXPECT_EQ(summary["runs"], 4);
    const auto& monotonic = summary["monotonicSeconds"];
    // The median comes first among the statistics, which the ordered parse makes visible.
    EXPECT_EQ(monotonic.begin().key(), "median");
    EXPECT_DOUBLE_EQ(monotonic["median"].get<double>(), 0.5205);
    EXPECT_DOUBLE_EQ(monotonic["min"].get<double>(), 0.499);
    EXPECT_DOUBLE_EQ(monotonic["max"].get<double>(), 1.5);
    EXPECT_EQ(monotonic["outlierRuns"], nlohmann::ordered_json::array({4}));
    // One operand is a double and the other a widened single, the same mixture as in the record,
    // so the expected median carries the same rounding.
    EXPECT_DOUBLE_EQ(summary["resultSeconds"]["median"].get<double>(), (0.5 + 0.54f) / 2);
}

TEST(RunRecordJson, ASingleRunHasNoStandardDeviation) {
    RunRecord::Record r = sampleRecord();
    // The deviation is that of a sample, divided by the number of runs less one; for one run that
    // divisor is zero, so the field is null.
    r.runs.resize(1);
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(rendered(r, OutputFormat::json));
    EXPECT_TRUE(j["summary"]["monotonicSeconds"]["standardDeviation"].is_null());
}

// A series a signal cut short says so, and how many runs it had been asked for.
TEST(RunRecord, AnInterruptedSeriesSaysByWhatAndAfterHowManyRuns) {
    RunRecord::Record r = sampleRecord();
    // Four runs of fifty, with no interruption set: the record still says complete, so the flag is
    // reported as given and not worked out from the two counts.
    r.runsRequested = 50;
    const nlohmann::ordered_json whole =
        nlohmann::ordered_json::parse(rendered(r, OutputFormat::json));
    EXPECT_EQ(whole["runsRequested"], 50);
    EXPECT_EQ(whole["complete"], true);
    EXPECT_TRUE(whole["interruptedBy"].is_null());

    r.complete = false;
    r.interruptedBy = "SIGINT";
    const nlohmann::ordered_json cut =
        nlohmann::ordered_json::parse(rendered(r, OutputFormat::json));
    EXPECT_EQ(cut["complete"], false);
    EXPECT_EQ(cut["interruptedBy"], "SIGINT");
    // Stops just before the digest, so this test depends on the opening lines and not on the
    // tables that follow.
    const std::string head =
        "velkra 1.2.3: 4 runs of the same work, after 2 warm-up runs\n"
        "4 of 50 runs, interrupted by SIGINT\n"
        "kernel state digest ";
    const std::string text = rendered(r, OutputFormat::text);
    EXPECT_EQ(text.substr(0, head.size()), head);
    const std::string markdown = rendered(r, OutputFormat::markdown);
    // The empty lines on both sides are part of the check: without the one before the table,
    // Markdown would not read it as a table of its own.
    EXPECT_NE(markdown.find("\n\n**4 of 50 runs, interrupted by SIGINT**\n\n| |"),
              std::string::npos)
        << markdown;
}

TEST(RunRecordJson, SaysHowFarTheTimesCanBeTrusted) {
    const nlohmann::ordered_json j = jsonOf(sampleRecord());
    // The version of the schema comes first, so that a reader meets it before the fields it
    // governs.
    EXPECT_EQ(j.begin().key(), "schemaVersion");
    EXPECT_EQ(j["schemaVersion"], 1);
    EXPECT_EQ(j["label"], "laptop | on \"battery\"");
    const auto& run = j["runs"][1];
    EXPECT_DOUBLE_EQ(run["userCpuSeconds"].get<double>(), 0.97 * 0.54);
    EXPECT_DOUBLE_EQ(run["systemCpuSeconds"].get<double>(), 0.01 * 0.54);
    EXPECT_EQ(run["involuntaryContextSwitches"], 3);
    EXPECT_EQ(run["processorAtStart"], 2);
    EXPECT_EQ(run["processorAtEnd"], 2);
    // Exact equality is right for a value that is copied through: a double written in full reads
    // back unchanged. Computed values use the tolerant comparison.
    EXPECT_EQ(run["chainNanosecondsPerAdditionBefore"], 0.70);
    EXPECT_EQ(run["chainNanosecondsPerAdditionAfter"], 0.72);
    // 0.54 s over the mean chain reading, 0.71 ns.
    EXPECT_DOUBLE_EQ(run["chainUnits"].get<double>(), 540'000'000 / 0.71);
    EXPECT_DOUBLE_EQ(run["onProcessorShare"].get<double>(), 0.98);

    const auto& host = j["host"];
    // These loads are sums of powers of two, so they are exact in binary.
    EXPECT_EQ(host["loadAverageStart"], nlohmann::ordered_json::array({0.5, 0.25, 0.125}));
    EXPECT_EQ(host["loadAverageEnd"][0], 1.5);
    EXPECT_EQ(host["processorsUsed"][0]["processor"], 2);
    EXPECT_EQ(host["processorsUsed"][0]["governor"], "performance");
    EXPECT_EQ(host["processorsUsed"][0]["currentKHz"], 3400000);
    EXPECT_EQ(host["boost"], true);
    EXPECT_EQ(host["caches"][1]["sizeBytes"], 1 << 21);
    EXPECT_EQ(host["smtActive"], false);
    EXPECT_EQ(host["hypervisor"], true);
    EXPECT_EQ(host["affinity"], nlohmann::ordered_json::array({2, 3, 4, 5}));

    const auto& summary = j["summary"];
    EXPECT_DOUBLE_EQ(summary["onProcessorShare"]["median"].get<double>(), 0.98);
    // All runs have the same mean reading of 0.71 ns, so the median in chain units is the median
    // time divided by it.
    EXPECT_DOUBLE_EQ(summary["chainUnits"]["median"].get<double>(), 520'500'000 / 0.71);
    EXPECT_DOUBLE_EQ(summary["chainUnits"]["max"].get<double>(), 1'500'000'000 / 0.71);
    // Four readings of 0.70 and four of 0.72 have their median at 0.71, and the two percentiles
    // fall on the readings themselves. The result, 2.8 %, is too small for clock-moved.
    EXPECT_DOUBLE_EQ(summary["chainMovedShare"].get<double>(), (0.72 - 0.70) / 0.71);
    // Four runs are fewer than six, and run 4 is an outlier; the order is the fixed one of the
    // warnings.
    ASSERT_EQ(j["warnings"].size(), 2u);
    EXPECT_EQ(j["warnings"][0]["code"], "too-few-runs");
    EXPECT_EQ(j["warnings"][1]["code"], "outliers");
    EXPECT_EQ(j.back(), j["warnings"]);
}

TEST(RunRecordJson, GivesNullWhereTheSystemSaysNothing) {
    const nlohmann::ordered_json j = jsonOf(silentRecord());
    EXPECT_TRUE(j["label"].is_null());
    // A missing value must be present as null: the key stays, so that a reader can tell "not
    // known" from a field that does not exist.
    for (const char* field :
         {"processorAtStart", "processorAtEnd", "chainUnits", "chainNanosecondsPerAdditionBefore",
          "chainNanosecondsPerAdditionAfter"}) {
        EXPECT_TRUE(j["runs"][0][field].is_null()) << field;
    }
    // Run 2 has its first reading but not its second, and the mean needs both.
    EXPECT_TRUE(j["runs"][1]["chainUnits"].is_null());
    for (const char* field :
         {"loadAverageStart", "loadAverageEnd", "boost", "caches", "smtActive", "hypervisor"}) {
        EXPECT_TRUE(j["host"][field].is_null()) << field;
    }
    for (const char* field :
         {"scalingDriver", "governor", "minimumKHz", "maximumKHz", "currentKHz"}) {
        EXPECT_TRUE(j["host"]["processorsUsed"][0][field].is_null()) << field;
    }
    // The affinity is the exception among the unknown fields: it is an empty list, not null.
    EXPECT_EQ(j["host"]["affinity"], nlohmann::ordered_json::array());
    EXPECT_TRUE(j["summary"]["chainUnits"].is_null());
    // The one reading there is moved nowhere.
    EXPECT_EQ(j["summary"]["chainMovedShare"], 0.0);
}

// Every form of the record the program can make holds to the published schema.
struct SchemaCase : TestSupport::NamedCase {
    // A plain function pointer suffices, since the makers are named functions or lambdas that
    // capture nothing. The record is made when the test runs, not when the table is built.
    RunRecord::Record (*make)();
};

class RunRecordSchema : public ::testing::TestWithParam<SchemaCase> {};

TEST_P(RunRecordSchema, HoldsEveryForm) {
    // Checked before the record is made, so that a build that cannot validate reports a skip and
    // not a failure.
    if (!TestSupport::canValidateRecords()) {
        GTEST_SKIP() << "a cross build validates no records";
    }
    const std::string json = rendered(GetParam().make(), OutputFormat::json);
    // The check returns its findings as text, so an empty result means that the record holds, and
    // a failure prints both the findings and the record.
    EXPECT_EQ(TestSupport::recordSchemaProblems(json), "") << json;
}

// Each row is a shape the schema must allow: nulls, a missing deviation, an interruption, copies
// with and without rounds, a failed copy, and a record with no warnings. A new optional part of
// the record needs a row here.
INSTANTIATE_TEST_SUITE_P(Forms, RunRecordSchema,
                         ::testing::Values(SchemaCase{"SeveralRunsWithWarnings", &sampleRecord},
                                           SchemaCase{"NothingKnown", &silentRecord},
                                           SchemaCase{"OneRun",
                                                      [] {
                                                          RunRecord::Record r = sampleRecord();
                                                          r.runs.resize(1);
                                                          return r;
                                                      }},
                                           SchemaCase{"Interrupted",
                                                      [] {
                                                          RunRecord::Record r = sampleRecord();
                                                          r.runsRequested = 50;
                                                          r.complete = false;
                                                          r.interruptedBy = "SIGINT";
                                                          return r;
                                                      }},
                                           SchemaCase{"Copies", &copiesRecord},
                                           SchemaCase{"CopyOfDifferentWork", &differentCopyRecord},
                                           SchemaCase{"CopiesWithoutACountedRound",
                                                      [] {
                                                          RunRecord::Record r = copiesRecord();
                                                          // The copies are present but have no rounds, as when
                                                          // a signal comes before the first one is counted, so
                                                          // there is nothing to summarise for them.
                                                          r.copies->rounds.clear();
                                                          r.complete = false;
                                                          r.interruptedBy = "SIGTERM";
                                                          return r;
                                                      }},
                                           SchemaCase{"QuietWithoutWarnings",
                                                      [] {
                                                          RunRecord::Record r = sampleRecord();
                                                          r.runs.assign(8, r.runs[0]);
                                                          return r;
                                                      }}),
                         TestSupport::caseName);

// The schema is not a formality: a record with a wrong field fails it.
TEST(RunRecordSchemaCheck, RefusesARecordThatBreaksIt) {
    if (!TestSupport::canValidateRecords()) {
        GTEST_SKIP() << "a cross build validates no records";
    }
    // Starts from a valid record and breaks the parsed JSON, since the record's own types could
    // not hold these errors.
    nlohmann::ordered_json j = jsonOf(sampleRecord());
    j["runs"][0]["processorAtStart"] = "two";
    // The second error is of another kind, a required key that is gone. Both must be reported
    // together, so the check may not stop at its first finding.
    j["summary"].erase("chainUnits");
    const std::string problems = TestSupport::recordSchemaProblems(j.dump());
    EXPECT_NE(problems.find("runs/0/processorAtStart: 'two' is not of type"), std::string::npos)
        << problems;
    EXPECT_NE(problems.find("'chainUnits' is a required property"), std::string::npos) << problems;
}

TEST(RunRecordCsv, IsAHeaderAndARowPerRun) {
    std::istringstream lines(rendered(sampleRecord(), OutputFormat::csv));
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    // The header and four runs; the rows are read by index after this.
    ASSERT_EQ(rows.size(), 5u);
    // The complete header is compared because readers may go by position: a column added, moved or
    // renamed shows here.
    EXPECT_EQ(rows[0],
              "run,resultText,resultSeconds,monotonicNanoseconds,kernelStateDigest,outlier,"
              "userCpuSeconds,systemCpuSeconds,involuntaryContextSwitches,processorAtStart,"
              "processorAtEnd,chainNanosecondsPerAdditionBefore,chainNanosecondsPerAdditionAfter,"
              "chainUnits,onProcessorShare");
    EXPECT_TRUE(rows[1].starts_with("1,.5,0.5,501000000,0123456789abcdef,false,")) << rows[1];
    // The text stays as the program's clock gave it, ".54", while the number beside it is the
    // single written out in double precision.
    EXPECT_TRUE(rows[2].starts_with("2,.54,0.5400000214576721,540000000,0123456789abcdef,false,"))
        << rows[2];
    // Carries on through the processor times and the chain readings but ends before chainUnits,
    // whose long quotient would tie the test to its last digits.
    EXPECT_TRUE(
        rows[4].starts_with("4,1.5,1.5,1500000000,0123456789abcdef,true,1.455,0.015,3,2,2,"
                            "0.7,0.72,"))
        << rows[4];
    // Where the system says nothing, the field is empty.
    std::istringstream silent(rendered(silentRecord(), OutputFormat::csv));
    std::string header;
    std::string first;
    // The header is read first only to step over it; the second line is the first run.
    std::getline(silent, header);
    std::getline(silent, first);
    // The 3 is the count of context switches. Six commas after it enclose five empty fields, the
    // two processor numbers, the two readings and the chain units, and then the share follows,
    // which is still known.
    EXPECT_NE(first.find(",3,,,,,,0.98"), std::string::npos) << first;
}

TEST(RunRecordCopies, EveryFormCarriesThemAndTheOneCopysFormsStayAsTheyWere) {
    const RunRecord::Record one = sampleRecord();
    const RunRecord::Record copies = copiesRecord();
    // The one copy's part is the same text, the copies' follow it.
    for (const OutputFormat f : {OutputFormat::text, OutputFormat::csv}) {
        const std::string plain = rendered(one, f);
        const std::string with = rendered(copies, f);
        // Only the text form can be compared as a prefix: in CSV the copies lengthen the header
        // and the rows by two columns.
        if (f == OutputFormat::text) {
            EXPECT_EQ(with.substr(0, plain.size()), plain);
        }
        EXPECT_GT(with.size(), plain.size());
    }
    // Without copies the key is absent altogether and not null, unlike the unknown values
    // elsewhere in the record.
    EXPECT_FALSE(jsonOf(one).contains("copies"));
    const auto j = jsonOf(copies);
    EXPECT_EQ(j["copies"]["processors"], (std::vector<unsigned>{4, 5}));
    // In the third round the copies took 0.502 and 0.602 s; the round's time is that of the slower
    // one.
    EXPECT_EQ(j["copies"]["rounds"][2]["monotonicSeconds"], 0.602);
    EXPECT_EQ(j["copies"]["summary"]["slowestCopy"]["processor"], 5);
    // Every CSV row has as many fields as the header, the copies' rows their copy and round.
    const std::string csv = rendered(copies, OutputFormat::csv);
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    EXPECT_TRUE(line.ends_with(",copy,round")) << line;
    // Counts separators, which equals counting fields here as no value in these rows contains a
    // comma.
    const auto fields = std::count(line.begin(), line.end(), ',');
    std::size_t rows = 0;
    std::string last;
    while (std::getline(lines, line)) {
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), fields) << line;
        ++rows;
        last = line;
    }
    // Four runs of the one copy, then three rounds of two copies.
    EXPECT_EQ(rows, 4u + 6u);
    // Ends with copy 2 and round 3, both counted from one, so the copies' rows run on to the last
    // copy of the last round.
    EXPECT_TRUE(last.ends_with(",2,3")) << last;
    const std::string text = rendered(copies, OutputFormat::text);
    EXPECT_NE(text.find("2 copies (--copies 2) on processors 4-5: 3 of 3 rounds"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("slowest copy 2 on processor 5"), std::string::npos) << text;
    EXPECT_NE(rendered(copies, OutputFormat::markdown).find("scaling: 2 copies: "),
              std::string::npos);
    // The slow copy is named in a warning.
    EXPECT_NE(j["warnings"].dump().find("slow-copy"), std::string::npos);
    // The text has to give the two digests next to each other; they differ in the last digit
    // alone.
    const std::string different = rendered(differentCopyRecord(), OutputFormat::text);
    EXPECT_NE(different.find("ended: copy 2 on processor 5 did not do the same work as the one "
                             "copy (kernel state digest 0123456789abcdee, not 0123456789abcdef)"),
              std::string::npos)
        << different;
}

// Compares the complete output, so spacing and the number of decimals are held as well. Neither
// the label nor the two warnings of this record appear in the text form. In the distribution, runs
// 1 and 3 share the first column and get the taller mark, run 2 falls in the next one, and run 4
// at the far end.
TEST(RunRecordText, LeadsWithTheMedianAndNamesTheOutliers) {
    EXPECT_EQ(rendered(sampleRecord(), OutputFormat::text),
              "velkra 1.2.3: 4 runs of the same work, after 2 warm-up runs\n"
              "kernel state digest 0123456789abcdef\n"
              "\n"
              "                    median      min      max     mean  std. dev.\n"
              "monotonic clock s   0.5205   0.4990   1.5000   0.7600     0.4937\n"
              "Result s            0.5200   0.5000   1.5000   0.7600     0.4937\n"
              "outliers: run 4 (1.5000 s) (modified z-score above 3.5)\n"
              "on a processor: 98.0 % of the time (median; 98.0 to 98.0 %)\n"
              "host addition: 0.7100 ns (median; 0.7000 to 0.7200 before and after the runs)\n"
              "chain units: 7.331e+08 (median; 7.028e+08 to 2.113e+09)\n"
              "distribution 0.4990 |=                           = 1.5000 s\n"
              "\n"
              "  run  Result      monotonic s\n"
              "    1  .5          0.501000000\n"
              "    2  .54         0.540000000\n"
              "    3  .5          0.499000000\n"
              "    4  1.5         1.500000000  outlier\n");
}

// Here the label and the warnings do appear. The bar in the label is escaped and its quotation
// marks are not, as they mean nothing in Markdown. Run 4 is (1.5 - 0.5205) / 0.5205 = 188.2 % from
// the median.
TEST(RunRecordMarkdown, IsATableReadyToPasteWithTheWarningsBelow) {
    EXPECT_EQ(
        rendered(sampleRecord(), OutputFormat::markdown),
        "**velkra 1.2.3** laptop \\| on \"battery\": 4 runs of the same work after 2 "
        "warm-up runs, kernel state digest `0123456789abcdef`, Test CPU \"quoted\", GCC 12.2.0 "
        "Release, started 2026-05-01T09:30:00Z\n"
        "\n"
        "| | median | min | max | mean | std. dev. |\n"
        "|:--|--:|--:|--:|--:|--:|\n"
        "| monotonic clock s | 0.5205 | 0.4990 | 1.5000 | 0.7600 | 0.4937 |\n"
        "| Result s | 0.5200 | 0.5000 | 1.5000 | 0.7600 | 0.4937 |\n"
        "| on-processor share | 0.980 | 0.980 | 0.980 | 0.980 | 0.000 |\n"
        "| chain units | 7.331e+08 | 7.028e+08 | 2.113e+09 | 1.07e+09 | 6.953e+08 |\n"
        "\n"
        "- warning **too-few-runs**: 4 runs are fewer than the 6 that a 95 % interval of the "
        "median needs; make 20 or more (--runs 20) for a comparison\n"
        "- warning **outliers**: run 4 lay far out from the rest (modified z-score above "
        "3.5, up to 188.2 % from the median), perhaps disturbed by other programs; stop other "
        "programs, those on other processors too (they share the memory and the caches), or run "
        "again when the machine is quiet\n");
}

TEST(RunRecordMarkdown, EscapesWhatMarkdownGivesAMeaningTo) {
    RunRecord::Record r = sampleRecord();
    r.runs.assign(6, r.runs[0]);
    // Holds characters that would start emphasis, code, a tag, a link or a heading. The round
    // brackets are expected unescaped: with the square ones escaped no link can form.
    r.label = "*x* `y` <b> [z](u) #1 a_b";
    r.host.cpuModel = "CPU\twith a tab";
    const std::string md = rendered(r, OutputFormat::markdown);
    EXPECT_TRUE(
        md.starts_with("**velkra 1.2.3** \\*x\\* \\`y\\` \\<b\\> \\[z\\](u) \\#1 a\\_b: 6 runs"))
        << md;
    // A control character is shown as its code, \x09, and the backslash of that code is escaped in
    // turn, so Markdown displays it and does not swallow it.
    EXPECT_NE(md.find(", CPU\\\\x09with a tab, "), std::string::npos) << md;
    // A single run has no deviation, and no warning leaves no list.
    EXPECT_NE(md.find("| 0.0000 |\n"), std::string::npos) << md;
    // Six runs just reach the minimum, and equal times leave no outlier and no spread, so the list
    // of warnings has to vanish entirely.
    EXPECT_EQ(md.find("- warning"), std::string::npos) << md;
}

TEST(RunRecordText, DrawsTheRunsInBlockCharactersForAUtf8Terminal) {
    // The last argument asks for block characters. The columns stay those of the plain form: the
    // heavier mark stands for the two runs that share the first one, the lower block for one run.
    const std::string text = rendered(sampleRecord(), OutputFormat::text, true);
    EXPECT_NE(
        text.find("distribution 0.4990 \u2503\u2584                           \u2584 1.5000 s\n"),
        std::string::npos)
        << text;
}

TEST(RunRecordText, ASingleRunHasNoDeviation) {
    RunRecord::Record r = sampleRecord();
    r.runs.resize(1);
    // Without warm-up runs the clause about them must disappear, not say "after 0".
    r.warmupRuns = 0;
    const std::string text = rendered(r, OutputFormat::text);
    // The newline straight after "work" shows that nothing follows, and "1 run" that the singular
    // is used.
    EXPECT_NE(text.find("velkra 1.2.3: 1 run of the same work\n"), std::string::npos) << text;
    // The four statistics of one run are all its own time; the deviation is a dash set in the same
    // column width, so the table stays aligned.
    EXPECT_NE(text.find("monotonic clock s   0.5010   0.5010   0.5010   0.5010          -\n"),
              std::string::npos)
        << text;
}

}  // namespace
