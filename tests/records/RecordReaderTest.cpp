// The record reader against records that are broken, hostile or merely old: each refusal names
// what is wrong, and nothing crashes or hangs. The fixture is a small version 1 record.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "numeric/testing/NamedCase.h"
#include "records/RecordReader.h"
#include "support/Files.h"

namespace {

using Json = nlohmann::ordered_json;

const char* const fixture = R"({
  "schemaVersion": 1,
  "label": null,
  "program": {"name": "velkra", "version": "1.0.0"},
  "build": {"compiler": "GCC", "flags": "-O2"},
  "host": {"cpu": "Test CPU", "affinity": [0, 1],
           "processorsUsed": [{"processor": 0, "governor": "performance"}]},
  "started": "2026-12-26T10:00:00Z",
  "kernelStateDigest": "31b26b3b9a8d93f7",
  "complete": true,
  "interruptedBy": null,
  "warnings": [{"code": "busy-machine", "message": "close other programs"}],
  "runs": [{"run": 1, "monotonicNanoseconds": 500000000, "userCpuSeconds": 0.5},
           {"run": 2, "monotonicNanoseconds": 510000000, "outlier": false}]
})";

// For changes that leave valid JSON. The result is dumped without the fixture's spaces and line
// breaks, so the patterns written for replaced() need not occur in it. The edit is a plain
// function pointer, so a lambda given here cannot capture.
std::string edited(void (*edit)(Json&)) {
    Json j = Json::parse(fixture);
    edit(j);
    return j.dump();
}

// For what a parsed tree cannot hold, such as duplicate keys, broken UTF-8 or a cut-off end. Only
// the first occurrence changes, so the pattern must be specific enough: "500000000," hits run 1
// alone. If the pattern is absent, the expectation names it, and then replace() throws
// std::out_of_range because npos lies past the end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// An aggregate with a base: the first string of each case goes to NamedCase, the next two to text
// and problem. GoogleTest needs the resulting case names to be unique and made of letters, digits
// and underscores.
struct Refused : TestSupport::NamedCase {
    std::string text;
    std::string problem;  // a part of the refusal
};

// Brackets are balanced, nested(2) being "[[]]", so that depth is the only thing wrong with the
// text.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class RecordReaderRefuses : public ::testing::TestWithParam<Refused> {};

// A refusal has two halves: no record, and a problem that contains the expected part. Matching a
// part leaves the rest of the message free to change.
TEST_P(RecordReaderRefuses, SayingWhatIsWrong) {
    const RecordReader::Outcome outcome = RecordReader::readText(GetParam().text, "r.json");
    EXPECT_FALSE(outcome.record);
    EXPECT_NE(outcome.problem.find(GetParam().problem), std::string::npos) << outcome.problem;
}

// Each text has one fault, so the message shows which check caught it. In BadLiteral, two spaces,
// the quoted key of nine characters, a colon, a space and "tru" fill 16 columns, so the fault is
// at column 17. FractionalTime writes 510000000 as 5.1e8: the value is whole, but the notation is
// refused. DuplicateKeyShownSafely expects the escape character spelled out as \x1B, so that a key
// from a record cannot send control sequences to a terminal.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordReaderRefuses,
    ::testing::Values(
        Refused{"Empty", "", "not JSON: line 1, column 1: "},
        Refused{"BadLiteral", "{\n  \"program\": tru\n}",
                "not JSON: line 2, column 17: syntax error while parsing value - invalid literal"},
        Refused{"Truncated", replaced(fixture, "]\n}", ""), "unexpected end of input"},
        Refused{"InvalidUtf8", replaced(fixture, "Test CPU", "Test \xC3("), "not JSON"},
        Refused{"NotAnObject", "[1, 2]", "not a velkra record"},
        Refused{"AnotherProgram", replaced(fixture, "\"velkra\"", "\"hyperfine\""),
                "not a velkra record"},
        Refused{"NewerVersion", edited([](Json& j) { j["schemaVersion"] = 2; }),
                "schema version 2 is newer than this program reads (1 and older)"},
        Refused{"VersionAsText", edited([](Json& j) { j["schemaVersion"] = "1"; }),
                "a string where schemaVersion needs a whole number"},
        Refused{"DuplicateKey", replaced(fixture, "\"label\": null", "\"started\": \"x\""),
                "duplicate key \"started\" in the top level"},
        Refused{"DuplicateKeyInARun", replaced(fixture, "\"run\": 2", "\"outlier\": true"),
                "duplicate key \"outlier\" in runs[1]"},
        Refused{"DuplicateKeyShownSafely",
                replaced(fixture, "\"label\": null", "\"\\u001b[2J\": 1, \"\\u001b[2J\": 2"),
                "duplicate key \"\\x1B[2J\""},
        Refused{"DeepNesting", nested(100000), "nested deeper than 16 levels"},
        Refused{"DeepNestingInARun",
                replaced(fixture, "\"outlier\": false", "\"outlier\": " + nested(40)),
                "nested deeper than 16 levels, in runs[1].outlier"},
        Refused{"ManyValues",
                [] {
                    // The leading zero makes the array one value longer than maximumValues,
                    // whatever that limit is. The top level is an array too, as in NotAnObject,
                    // yet the expected refusal is the count: the limit has to act before the kind
                    // of the top level is judged.
                    std::string values = "[0";
                    for (std::size_t i = 0; i < RecordReader::maximumValues; ++i) {
                        values += ",0";
                    }
                    return values + "]";
                }(),
                "more than 2000000 values"},
        Refused{"NumberOverflow", replaced(fixture, "500000000,", "1e400,"), "number overflow"},
        Refused{"HugeInteger", replaced(fixture, "500000000,", "123456789012345678901234567890,"),
                "not a whole number of nanoseconds in runs[0].monotonicNanoseconds"},
        Refused{"TimeAsText", replaced(fixture, "500000000,", "\"500000000\","),
                "a string where runs[0].monotonicNanoseconds needs a number"},
        Refused{"NegativeTime", replaced(fixture, "510000000", "-510000000"),
                "a negative time in runs[1].monotonicNanoseconds"},
        Refused{"ZeroTime", replaced(fixture, "510000000", "0"), "a time of zero"},
        Refused{"FractionalTime", replaced(fixture, "510000000", "5.1e8"), "not a whole number"},
        Refused{"NoTime", replaced(fixture, "\"monotonicNanoseconds\": 510000000", "\"x\": 1"),
                "no field runs[1].monotonicNanoseconds"},
        Refused{"NoRuns", edited([](Json& j) { j["runs"] = Json::array(); }), "no runs"},
        Refused{"RunsAsObject", edited([](Json& j) { j["runs"] = Json::object(); }),
                "an object where runs needs an array"},
        Refused{"NoDigest", edited([](Json& j) { j.erase("kernelStateDigest"); }),
                "no field kernelStateDigest"},
        Refused{"BadDigest", edited([](Json& j) { j["kernelStateDigest"] = "31B26B3B9A8D93F7"; }),
                "is not 16 hexadecimal digits"},
        Refused{"NoVersion", edited([](Json& j) { j["program"].erase("version"); }),
                "no field program.version"},
        Refused{"LabelAsNumber", edited([](Json& j) { j["label"] = 3; }),
                "a number where label needs a string or null"},
        Refused{"WarningWithoutCode", edited([](Json& j) { j["warnings"][0].erase("code"); }),
                "no field warnings[0].code"},
        // A long key above many members would be repeated in every member's listed path.
        Refused{"LongKeyAboveManyMembers", edited([](Json& j) {
                    // The million-character key is stored once, so the text stays near 1 MB.
                    // Listed by whole path it would appear 100 times, about 100 MB against the
                    // limit of 64 MiB (some 67 MB). The new member starts as null and becomes an
                    // object at the first key assigned below.
                    Json& members = j["build"][std::string(1'000'000, 'k')];
                    for (int i = 0; i < 100; ++i) {
                        members["m" + std::to_string(i)] = i;
                    }
                }),
                "build and host take more than 64 MiB with every field named by its whole path"}),
    TestSupport::caseName);

// The reference for what a good record yields; the refusals above mean little unless the unchanged
// fixture passes here.
TEST(RecordReader, ReadsWhatCompareUsesFromARecordOfVersionOne) {
    const RecordReader::Outcome outcome = RecordReader::readText(fixture, "r.json");
    ASSERT_TRUE(outcome.record) << outcome.problem;
    const RecordReader::Record& r = *outcome.record;
    EXPECT_EQ(r.schemaVersion, 1);
    // A label of null reads as no label, not as an empty text.
    EXPECT_FALSE(r.label);
    EXPECT_EQ(r.version, "1.0.0");
    EXPECT_EQ(r.kernelStateDigest, "31b26b3b9a8d93f7");
    // Compared exactly, not within a tolerance: the conversion from nanoseconds must give the very
    // double that the literal 0.51 gives.
    EXPECT_EQ(r.seconds, (std::vector<double>{0.5, 0.51}));
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].code, "busy-machine");
    EXPECT_TRUE(r.complete);
    // Values are kept as JSON text, so a string keeps its quotes and cannot be mistaken for a
    // number. The affinity is one entry because it holds scalars alone, while processorsUsed holds
    // an object and is therefore listed by index and member.
    const std::vector<std::pair<std::string, std::string>> described{
        {"build.compiler", "\"GCC\""},
        {"build.flags", "\"-O2\""},
        {"host.cpu", "\"Test CPU\""},
        {"host.affinity", "[0,1]"},
        {"host.processorsUsed[0].processor", "0"},
        {"host.processorsUsed[0].governor", "\"performance\""}};
    EXPECT_EQ(r.described, described);
}

// build and host are listed leaf by leaf in the record's order: an array of scalars as one value,
// an array that holds a container by its elements, whatever their kind.
TEST(RecordReader, ListsBuildAndHostInTheRecordsOrder) {
    // Key b stands before a, to show that the order is the record's and not the alphabet's. The
    // replacement also takes out host.cpu, which is why it is missing from the expected list.
    const std::string text = replaced(fixture, "\"host\": {\"cpu\": \"Test CPU\",",
                                      "\"host\": {\"z\": {\"b\": 1, \"a\": []}, \"mixed\": [1, "
                                      "\"two\", [3, 4], {\"five\": 5}, {}, "
                                      "6],");
    const RecordReader::Outcome outcome = RecordReader::readText(text, "r.json");
    ASSERT_TRUE(outcome.record) << outcome.problem;
    // The empty object at mixed[4] has no leaf and leaves no entry, so the list goes from
    // mixed[3].five to mixed[5]; the empty array z.a, by contrast, is listed as "[]".
    const std::vector<std::pair<std::string, std::string>> described{
        {"build.compiler", "\"GCC\""},
        {"build.flags", "\"-O2\""},
        {"host.z.b", "1"},
        {"host.z.a", "[]"},
        {"host.mixed[0]", "1"},
        {"host.mixed[1]", "\"two\""},
        {"host.mixed[2]", "[3,4]"},
        {"host.mixed[3].five", "5"},
        {"host.mixed[5]", "6"},
        {"host.affinity", "[0,1]"},
        {"host.processorsUsed[0].processor", "0"},
        {"host.processorsUsed[0].governor", "\"performance\""}};
    EXPECT_EQ(outcome.record->described, described);
}

// An object of a great many keys, in host (listed) and at the top level (not used), is read
// whole; a key repeated at its far end is still found.
TEST(RecordReader, ReadsObjectsOfManyKeys) {
    // Large enough that a search through all earlier keys for each new one would take some 20
    // billion comparisons, yet well below the limit of 2000000 values.
    constexpr int keys = 200'000;
    std::string wide = "{";
    for (int i = 0; i < keys; ++i) {
        wide += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
    }
    // The wide text opens a brace and ends in a comma, so it takes the place of an opening brace
    // and the object's own members follow on after it.
    const std::string host = replaced(fixture, "\"host\": {", "\"host\": " + wide);
    // The first "{\n" in the fixture is the brace of the top level.
    const std::string top = replaced(fixture, "{\n", wide);
    for (const std::string& text : {host, top}) {
        const RecordReader::Outcome outcome = RecordReader::readText(text, "r.json");
        ASSERT_TRUE(outcome.record) << outcome.problem;
        EXPECT_EQ(outcome.record->seconds, (std::vector<double>{0.5, 0.51}));
    }
    const auto described = RecordReader::readText(host, "r.json").record->described;
    // The 6 are the two entries of build and four of host: cpu, affinity and the two members of
    // processorsUsed[0].
    ASSERT_EQ(described.size(), keys + 6u);
    // The build entries take indices 0 and 1, so k0 is at 2 and k199999 at 2 + 199999 = 200001,
    // which is keys + 1.
    EXPECT_EQ(described[2], (std::pair<std::string, std::string>{"host.k0", "0"}));
    EXPECT_EQ(described[keys + 1], (std::pair<std::string, std::string>{"host.k199999", "199999"}));
    // The renamed schemaVersion comes after all the generated keys, so the second k0 is 200000
    // members away from the first.
    const RecordReader::Outcome repeated =
        RecordReader::readText(replaced(top, "\"schemaVersion\"", "\"k0\""), "r.json");
    EXPECT_NE(repeated.problem.find("duplicate key \"k0\" in the top level"), std::string::npos)
        << repeated.problem;
}

// Absent fields take defaults here: no version means 0, no complete means a finished series, and
// no warnings means an empty list. The program's version and the digest stay in, as their absence
// is refused above.
TEST(RecordReader, ReadsARecordWithoutVersionAsVersionZero) {
    const std::string old = edited([](Json& j) {
        for (const char* key :
             {"schemaVersion", "label", "complete", "interruptedBy", "warnings"}) {
            j.erase(key);
        }
    });
    const RecordReader::Outcome outcome = RecordReader::readText(old, "old.json");
    ASSERT_TRUE(outcome.record) << outcome.problem;
    EXPECT_EQ(outcome.record->schemaVersion, 0);
    EXPECT_TRUE(outcome.record->complete);
    EXPECT_TRUE(outcome.record->warnings.empty());
}

// An interrupted series is no reason to refuse: the record is returned, and its complete flag and
// the signal's name tell the caller.
TEST(RecordReader, ReadsAnIncompleteSeriesAndItsLabel) {
    const std::string text = edited([](Json& j) {
        j["complete"] = false;
        j["interruptedBy"] = "SIGINT";
        j["label"] = "laptop";
    });
    const RecordReader::Outcome outcome = RecordReader::readText(text, "r.json");
    ASSERT_TRUE(outcome.record) << outcome.problem;
    EXPECT_FALSE(outcome.record->complete);
    EXPECT_EQ(outcome.record->interruptedBy, "SIGINT");
    EXPECT_EQ(outcome.record->label, "laptop");
}

// A record of copies: compare keeps the copies and each round's time, nothing else of them.
TEST(RecordReader, ReadsTheCopiesAndTheirRounds) {
    // In these nested braces the JSON library makes an object of a list whose elements are all
    // pairs starting with a string, and an array of any other list. A brace more or less can
    // therefore change the kind of a value without a compile error.
    const std::string text = edited([](Json& j) {
        j["copies"] = {{"asked", "all"},
                       {"processors", {0, 1, 2}},
                       {"rounds",
                        {{{"round", 1}, {"monotonicSeconds", 0.5}, {"runs", Json::array()}},
                         {{"round", 2}, {"monotonicSeconds", 0.75}, {"runs", Json::array()}}}},
                       {"summary", nullptr}};
    });
    const RecordReader::Outcome outcome = RecordReader::readText(text, "r.json");
    ASSERT_TRUE(outcome.record) << outcome.problem;
    ASSERT_TRUE(outcome.record->copies);
    // The count is the length of processors, three here; "asked" holds a word and gives no number.
    EXPECT_EQ(outcome.record->copies->count, 3u);
    EXPECT_EQ(outcome.record->copies->roundSeconds, (std::vector<double>{0.5, 0.75}));
    EXPECT_FALSE(RecordReader::readText(fixture, "r.json").record->copies);
}

// Holds only the copies part. The test puts it into the otherwise valid fixture, so the refusal
// can come from nothing else.
struct CopiesRefused : TestSupport::NamedCase {
    Json copies;
    std::string problem;
};

class RecordReaderRefusesCopies : public ::testing::TestWithParam<CopiesRefused> {};

TEST_P(RecordReaderRefusesCopies, SayingWhatIsWrong) {
    Json j = Json::parse(fixture);
    j["copies"] = GetParam().copies;
    const RecordReader::Outcome outcome = RecordReader::readText(j.dump(), "r.json");
    EXPECT_FALSE(outcome.record);
    EXPECT_NE(outcome.problem.find(GetParam().problem), std::string::npos) << outcome.problem;
}

// The extra braces around a single round make rounds an array of one, which the index [0] in the
// expected paths depends on. A negative number and a number written as text end in the same
// wording.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordReaderRefusesCopies,
    ::testing::Values(
        CopiesRefused{"NotAnObject", Json::array(), "an array where copies needs an object"},
        CopiesRefused{"NoProcessors",
                      {{"processors", Json::array()}, {"rounds", Json::array()}},
                      "copies.processors is not a list of processors"},
        CopiesRefused{"RoundsNotAList",
                      {{"processors", {0}}, {"rounds", 3}},
                      "where copies.rounds needs an array"},
        CopiesRefused{"RoundWithoutTime",
                      {{"processors", {0}}, {"rounds", {Json::object()}}},
                      "copies.rounds[0].monotonicSeconds"},
        CopiesRefused{"NegativeRound",
                      {{"processors", {0}}, {"rounds", {{{"monotonicSeconds", -1}}}}},
                      "a time that is not a positive number of seconds in "
                      "copies.rounds[0].monotonicSeconds"},
        CopiesRefused{"RoundAsText",
                      {{"processors", {0}}, {"rounds", {{{"monotonicSeconds", "1"}}}}},
                      "not a positive number of seconds"}),
    TestSupport::caseName);

// Files: what cannot be opened, what is not a file, what is too large (a sparse file, so the test
// writes nothing), and a named pipe or a device, which are refused before they are read.
TEST(RecordReader, RefusesFilesItCannotUse) {
    // mkdir fails if the path already exists, and the assertion then stops the test before
    // anything is made in it.
    const std::string dir = TestSupport::scratchFile("reader-dir");
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    const std::string large = dir + "/large.json";
    { std::ofstream out(large); }
    // One byte over the limit, the smallest size that must be refused. truncate needs an existing
    // file, hence the empty one made just before.
    ASSERT_EQ(::truncate(large.c_str(), RecordReader::maximumBytes + 1), 0);
    const std::string pipe = dir + "/pipe";
    // Opening a pipe for reading normally blocks until a writer comes, and none does here: a
    // reader that opened it in the plain way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {dir + "/missing.json", "cannot open it: No such file or directory"},
        {dir, "a directory, not a record"},
        {large, "larger than the 32 MiB a record may take"},
        {pipe, "a named pipe, not a record file (give it on standard input, as -)"},
        {"/dev/null", "a device, not a record"},
    };
    // The checks in the loop do not end the test when they fail, so the remaining cases still run
    // and the files are removed afterwards.
    for (const auto& [path, problem] : cases) {
        const RecordReader::Outcome outcome = RecordReader::readFile(path);
        EXPECT_FALSE(outcome.record) << path;
        EXPECT_NE(outcome.problem.find(problem), std::string::npos) << outcome.problem;
    }
    ::unlink(large.c_str());
    ::unlink(pipe.c_str());
    ::rmdir(dir.c_str());
}

}  // namespace
