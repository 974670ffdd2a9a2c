// Every text the program did not write itself, in every form it can take to a terminal: hostile
// values as a record's label, host or build text, a file name given to compare, TERM and an
// option's value, through compare's four forms, the record's four forms and the messages. Nothing
// comes out raw that a terminal would take as other than text; text, Markdown and CSV show the
// escapes of the one escaper, JSON its own \u escapes of the same value.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cuchar>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/CommandLine.h"
#include "bench/Compare.h"
#include "display/TerminalInfo.h"
#include "numeric/testing/NamedCase.h"
#include "records/Comparison.h"
#include "records/ComparisonReport.h"
#include "records/HistogramLine.h"
#include "records/RecordWarnings.h"
#include "records/RunRecord.h"

namespace {

using CommandLine::OutputFormat;
using Json = nlohmann::ordered_json;

struct Hostile : TestSupport::NamedCase {
    std::string value;
    std::string shown;  // as text shows it; empty for the long value, whose cut is checked instead
};

const std::vector<Hostile>& hostileValues() {
    static const std::vector<Hostile> values{
        {"Escape", "\x1b[2Jx", "\\x1B[2Jx"},
        {"WindowTitle", "\x1b]0;pwn\x07", "\\x1B]0;pwn\\x07"},
        {"RightToLeftOverride", "\xE2\x80\xAEgpj.exe", "\\xE2\\x80\\xAEgpj.exe"},
        {"ZeroWidthSpace",
         "a\xE2\x80\x8B"
         "b",
         "a\\xE2\\x80\\x8Bb"},
        {"LineSeparator",
         "a\xE2\x80\xA8"
         "b",
         "a\\xE2\\x80\\xA8b"},
        {"ByteOrderMark",
         "\xEF\xBB\xBF"
         "a",
         "\\xEF\\xBB\\xBFa"},
        {"LeadingCombiningMark",
         "\xCC\x81"
         "a",
         "\\xCC\\x81a"},
        {"ByteFF",
         "a\xFF"
         "b",
         "a\\xFFb"},
        {"RawC1",
         "\x9B"
         "2J",
         "\\x9B2J"},
        {"EncodedC1",
         "\xC2\x9B"
         "2J",
         "\\xC2\\x9B2J"},
        {"Long", std::string(99'999, 'x') + "\x1b", ""},
    };
    return values;
}

// Whether the JSON writer takes `text` as it is.
bool isUtf8(const std::string& text) {
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

// What in `out` a terminal would take as other than text, or an empty string: a byte that is not
// UTF-8, a control other than the line feed, an invisible or direction-changing character of the
// values above, and outside JSON a raw combining mark (every one above has nothing before it to
// join). Read with the C library's own UTF-8 decoder.
std::string lieIn(const std::string& out, bool json) {
    std::mbstate_t state{};
    for (std::size_t i = 0; i < out.size();) {
        char32_t c = 0;
        std::size_t n = std::mbrtoc32(&c, out.data() + i, out.size() - i, &state);
        if (n == 0) {
            n = 1;  // a NUL
        }
        if (n > out.size() - i) {
            return "a byte that is not UTF-8 at " + std::to_string(i);
        }
        const bool control = (c < 0x20 && c != '\n') || (c >= 0x7F && c <= 0x9F);
        const bool invisible = c == 0x202E || c == 0x200B || c == 0x2028 || c == 0xFEFF;
        if (control || invisible || (!json && c == 0x0301)) {
            char text[64];
            std::snprintf(text, sizeof text, "U+%04X at %zu", static_cast<unsigned>(c), i);
            return text;
        }
        i += n;
    }
    return {};
}

// The runs of a record for compare, around `median` seconds.
RecordReader::Record comparedRecord(const std::string& file, double median) {
    RecordReader::Record r;
    r.file = file;
    r.schemaVersion = 1;
    r.version = "1.0.0";
    r.started = "2026-12-26T10:00:00Z";
    r.kernelStateDigest = "31b26b3b9a8d93f7";
    for (int i = 0; i < 8; ++i) {
        r.seconds.push_back(median * (1 + 0.01 * (i % 4)));
    }
    r.described = {{"build.compiler", "\"GCC\""}, {"host.cpu", "\"Test CPU\""}};
    return r;
}

std::string compared(const std::vector<RecordReader::Record>& records, OutputFormat format) {
    return ComparisonReport::render(Comparison::compare(records), records, format, true);
}

RunRecord::Record writtenRecord() {
    RunRecord::Record r;
    r.build = {"1.2.3", "GCC", "12.2.0", "Release", "-O2", "x86_64"};
    r.host = {"Test CPU", 8, 8, "Linux 6.1.0", "#1 SMP", "x86_64", "glibc 2.36"};
    r.started = "2026-05-01T09:30:00Z";
    RunRecord::Run run;
    run.result = Single{0x3F000000};
    run.resultText = ".5";
    run.monotonicNanoseconds = 500'000'000;
    run.userCpuSeconds = 0.49;
    r.runs.assign(3, run);
    r.runsRequested = 3;
    return r;
}

// The text the program shows from a file or stream it wrote to.
std::string contentsOf(std::FILE* file) {
    std::rewind(file);
    std::string out;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        out += static_cast<char>(c);
    }
    return out;
}

enum class Shows {
    escaped,  // the one escaper's form of the value
    markdownEscaped,  // that, with Markdown's markup escaped
    json,  // the value itself in a JSON string ("label" of the first record, or of the record)
    nothingToCheck,  // the form holds the value only as JSON text, or not at all
};

struct Place : TestSupport::NamedCase {
    Shows shows;
    std::function<std::string(const std::string& value)> output;
};

// A label of one of the two compared records, as its label or as its host's name (a record without
// a label is named by where it ran).
std::string comparedLabel(const std::string& value, OutputFormat format) {
    std::vector<RecordReader::Record> records{comparedRecord("a.json", 0.5),
                                              comparedRecord("b.json", 0.5)};
    records[0].label = value;
    return compared(records, format);
}

std::string comparedHost(const std::string& value, OutputFormat format) {
    std::vector<RecordReader::Record> records{comparedRecord("a.json", 0.5),
                                              comparedRecord("b.json", 0.5)};
    records[0].described[1].second =
        Json(value).dump(-1, ' ', false, Json::error_handler_t::replace);
    return compared(records, format);
}

std::string comparedFile(const std::string& value, OutputFormat format) {
    std::vector<RecordReader::Record> records{comparedRecord(value, 0.5),
                                              comparedRecord("b.json", 0.5)};
    return compared(records, format);
}

std::string recordWith(const std::string& value, OutputFormat format, const char* what) {
    RunRecord::Record r = writtenRecord();
    if (std::string(what) == "label") {
        r.label = value;
    } else if (std::string(what) == "host") {
        r.host.cpuModel = value;
    } else {
        r.build.version = value;
        r.build.compiler = value;
    }
    r.warnings = RecordWarnings::of(r);
    return RunRecord::render(r, format, HistogramLine::localeIsUtf8());
}

// The messages of compare naming a record it cannot read, as given on its command line.
std::string compareMessage(const std::string& value) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Compare::run({value, "/nonexistent/b.json"}, OutputFormat::text, true, out, err);
    std::string text = contentsOf(out) + contentsOf(err);
    std::fclose(out);
    std::fclose(err);
    return text;
}

std::string terminalNote(const std::string& value, bool loaded) {
    Platform::TerminalInfo info;
    info.typeSet = true;
    info.loadError = loaded ? 0 : ENOMEM;
    return std::string(std::string_view(Platform::missingScreenNote(info, value.c_str())));
}

const std::vector<Place>& places() {
    using F = OutputFormat;
    static const std::vector<Place> list{
        {"CompareTextLabel", Shows::escaped, [](auto& v) { return comparedLabel(v, F::text); }},
        {"CompareMarkdownLabel", Shows::markdownEscaped,
         [](auto& v) { return comparedLabel(v, F::markdown); }},
        {"CompareCsvLabel", Shows::escaped, [](auto& v) { return comparedLabel(v, F::csv); }},
        {"CompareJsonLabel", Shows::json, [](auto& v) { return comparedLabel(v, F::json); }},
        {"CompareTextHost", Shows::nothingToCheck,
         [](auto& v) { return comparedHost(v, F::text); }},
        {"CompareMarkdownHost", Shows::nothingToCheck,
         [](auto& v) { return comparedHost(v, F::markdown); }},
        {"CompareCsvHost", Shows::nothingToCheck, [](auto& v) { return comparedHost(v, F::csv); }},
        {"CompareJsonHost", Shows::nothingToCheck,
         [](auto& v) { return comparedHost(v, F::json); }},
        {"CompareTextFile", Shows::escaped, [](auto& v) { return comparedFile(v, F::text); }},
        {"CompareMarkdownFile", Shows::nothingToCheck,
         [](auto& v) { return comparedFile(v, F::markdown); }},
        {"CompareCsvFile", Shows::escaped, [](auto& v) { return comparedFile(v, F::csv); }},
        {"CompareJsonFile", Shows::nothingToCheck,
         [](auto& v) { return comparedFile(v, F::json); }},
        {"CompareMessageFile", Shows::escaped, [](auto& v) { return compareMessage(v); }},
        {"RecordTextLabel", Shows::nothingToCheck,
         [](auto& v) { return recordWith(v, F::text, "label"); }},
        {"RecordMarkdownLabel", Shows::markdownEscaped,
         [](auto& v) { return recordWith(v, F::markdown, "label"); }},
        {"RecordCsvLabel", Shows::nothingToCheck,
         [](auto& v) { return recordWith(v, F::csv, "label"); }},
        {"RecordJsonLabel", Shows::json, [](auto& v) { return recordWith(v, F::json, "label"); }},
        {"RecordTextBuild", Shows::escaped,
         [](auto& v) { return recordWith(v, F::text, "build"); }},
        {"RecordMarkdownBuild", Shows::markdownEscaped,
         [](auto& v) { return recordWith(v, F::markdown, "build"); }},
        {"RecordJsonBuild", Shows::nothingToCheck,
         [](auto& v) { return recordWith(v, F::json, "build"); }},
        {"RecordMarkdownHost", Shows::markdownEscaped,
         [](auto& v) { return recordWith(v, F::markdown, "host"); }},
        {"RecordJsonHost", Shows::nothingToCheck,
         [](auto& v) { return recordWith(v, F::json, "host"); }},
        {"UnknownTerm", Shows::escaped, [](auto& v) { return terminalNote(v, true); }},
        {"UnloadedTerm", Shows::escaped, [](auto& v) { return terminalNote(v, false); }},
        {"RefusedArgument", Shows::escaped, [](auto& v) { return CommandLine::refusalText(v); }},
        {"FormatValue", Shows::escaped,
         [](auto& v) {
             const char* arguments[] = {"--runs", "2", "--format", v.c_str()};
             return CommandLine::misuseText(CommandLine::parse(arguments).problem);
         }},
        {"LabelValue", Shows::escaped,
         [](auto& v) {
             const char* arguments[] = {"--runs", "2", "--label", v.c_str()};
             return CommandLine::misuseText(CommandLine::parse(arguments).problem);
         }},
        {"CompareFormatValue", Shows::escaped,
         [](auto& v) {
             const char* arguments[] = {"--format", v.c_str(), "a.json", "b.json"};
             return CommandLine::misuseText(CommandLine::parseCompare(arguments).request.problem);
         }},
    };
    return list;
}

std::string markdownEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += std::string_view("\\`*_[]<>|#~").find(c) != std::string_view::npos ? "\\" : "";
        out += c;
    }
    return out;
}

class ShownEverywhere : public ::testing::TestWithParam<std::tuple<Place, Hostile>> {
protected:
    void SetUp() override {
        saved_ = std::setlocale(LC_CTYPE, nullptr);
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
            GTEST_SKIP() << "no C.UTF-8 locale to read the output with";
        }
    }
    void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

private:
    std::string saved_;
};

TEST_P(ShownEverywhere, NothingComesOutThatATerminalWouldTakeAsOtherThanText) {
    const auto& [place, hostile] = GetParam();
    const bool json = std::string_view(place.name).find("Json") != std::string::npos;
    const std::string out = place.output(hostile.value);
    EXPECT_EQ(lieIn(out, json), "") << out.substr(0, 2000);
    if (hostile.shown.empty()) {
        // The long value: the comparison shows a record's text whole, wrapped in the text form;
        // elsewhere at most 200 of its bytes, then its length, outside JSON.
        const std::string_view name = place.name;
        const bool report = name.starts_with("CompareText") ||
                            name.starts_with("CompareMarkdown") || name.starts_with("CompareCsv") ||
                            name.starts_with("CompareJson");
        if (report) {
            EXPECT_GE(std::count(out.begin(), out.end(), 'x'), 99'999);
            EXPECT_EQ(out.find("(100000 bytes)"), std::string::npos);
            return;
        }
        if (!json) {
            EXPECT_EQ(out.find(std::string(201, 'x')), std::string::npos);
        }
        if (place.shows == Shows::escaped || place.shows == Shows::markdownEscaped) {
            EXPECT_NE(out.find("(100000 bytes)"), std::string::npos) << out.substr(0, 2000);
        }
        return;
    }
    switch (place.shows) {
    case Shows::escaped:
        EXPECT_NE(out.find(hostile.shown), std::string::npos) << out;
        break;
    case Shows::markdownEscaped:
        EXPECT_NE(out.find(markdownEscaped(hostile.shown)), std::string::npos) << out;
        break;
    case Shows::json: {
        const Json j = Json::parse(out);
        const Json& label = j.contains("records") ? j["records"][0]["label"] : j["label"];
        // Bytes that are not UTF-8 are replaced; the rest reads back as it was.
        if (isUtf8(hostile.value)) {
            EXPECT_EQ(label.get<std::string>(), hostile.value) << out;
        }
        break;
    }
    case Shows::nothingToCheck:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(PlacesAndValues, ShownEverywhere,
                         ::testing::Combine(::testing::ValuesIn(places()),
                                            ::testing::ValuesIn(hostileValues())),
                         [](const ::testing::TestParamInfo<std::tuple<Place, Hostile>>& p) {
                             return std::string(std::get<0>(p.param).name) + "_" +
                                    std::get<1>(p.param).name;
                         });

}  // namespace
