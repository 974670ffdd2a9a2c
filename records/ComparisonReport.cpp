// Times are shown in seconds to four decimals in text and Markdown, and as full doubles in JSON and
// CSV. Every text that comes from a record or the command line is shown as Platform::ShownText
// shows it in text, Markdown and CSV, and JSON writes the characters that would hide as escapes.
#include "records/ComparisonReport.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/ShownText.h"
#include "records/Figures.h"
#include "records/HistogramLine.h"

namespace ComparisonReport {

namespace {

using Json = nlohmann::ordered_json;
using Comparison::Verdict;
using Figures::printed;

std::string shown(std::string_view text, std::size_t longest = Platform::ShownText::longestShown) {
    return Platform::ShownText::of(text, longest);
}

// A build or host value, given as JSON text: a string shown between its quotes, so that what it
// starts with is seen as the start of a value (a combining mark would join the quote), anything
// else as it is written.
std::string shownDescribed(const std::string& jsonText, std::size_t longest) {
    const Json value = Json::parse(jsonText, nullptr, false);
    if (value.is_string()) {
        return "\"" + shown(value.get<std::string>(), longest) + "\"";
    }
    return shown(jsonText, longest);
}

std::string seconds(double value) { return printed("%.4f", value); }

std::string ratioText(double value) { return printed("%.4f", value); }

std::string pText(double p) { return p < 0.0001 ? printed("%.2e", p) : printed("%.4f", p); }

std::string coverageText(double coverage) { return printed("%.2f %%", coverage * 100); }

std::string runsText(std::size_t n) { return std::to_string(n) + (n == 1 ? " run" : " runs"); }

std::string medianLine(const Comparison::Summary& s) {
    const RankStatistics::Interval& ci = s.medianInterval;
    std::string line = runsText(s.sorted.size()) + ", median " + seconds(s.median) + " s";
    if (s.sorted.size() == 1) {
        return line + " (one run: no interval)";
    }
    if (ci.reachesConfidence) {
        return line + ", 95 % CI " + seconds(ci.lower) + " to " + seconds(ci.upper) + " s";
    }
    return line + "; too few runs for a 95 % interval: the whole range " + seconds(ci.lower) +
           " to " + seconds(ci.upper) + " s covers " + coverageText(ci.coverage);
}

const char* verdictName(Verdict v) {
    switch (v) {
    case Verdict::faster:
        return "faster";
    case Verdict::slower:
        return "slower";
    case Verdict::tooFewRuns:
        return "too-few-runs";
    case Verdict::noDifference:
        break;
    }
    return "no-difference";
}

// The columns of `text`: one a character (shown text is well-formed UTF-8).
std::size_t columns(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Wraps `text` to lines of at most `width` columns after `indent` (`first` on the first line, of
// the same width), at blanks, cutting a word that is longer than a line between two characters.
std::string wrapped(const std::string& text, const std::string& indent, std::size_t width,
                    const std::string& first) {
    const std::size_t room = width - indent.size();
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        end = end == std::string::npos ? text.size() : end;
        std::size_t at = start;
        std::size_t taken = 0;  // columns from `at`
        for (std::size_t i = start; i < end; ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && taken++ == room) {
                words.push_back(text.substr(at, i - at));
                at = i;
                taken = 1;
            }
        }
        if (at < end) {
            words.push_back(text.substr(at, end - at));
        }
        start = end + 1;
    }
    std::string out;
    std::string line;
    const std::string* before = &first;
    for (const std::string& word : words) {
        if (!line.empty() && columns(line) + 1 + columns(word) > room) {
            out += *before + line + "\n";
            before = &indent;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return line.empty() ? out : out + *before + line + "\n";
}

std::string wrapped(const std::string& text, const std::string& indent, std::size_t width) {
    return wrapped(text, indent, width, indent);
}

// The throughput of copies against the first record's, and why it is not compared.
std::string copiesLines(const Comparison::CopiesVersus& c) {
    std::string out;
    if (c.throughput) {
        const Comparison::Versus& t = *c.throughput;
        out += wrapped("throughput of the copies (a round's time per copy): " + t.verdictText,
                       "   ", 79);
        out += "   ratio " + ratioText(t.ratio) + ", " +
               (t.ratioInterval.reachesConfidence ? "95 % CI " : "whole range ") +
               ratioText(t.ratioInterval.lower) + " to " + ratioText(t.ratioInterval.upper) + "\n";
    }
    if (!c.noteText.empty()) {
        out += wrapped("note: " + c.noteText, "   ", 79);
    }
    return out;
}

Json intervalJson(const RankStatistics::Interval& ci);

Json copiesJson(const Comparison::CopiesVersus& c) {
    Json throughput = nullptr;
    if (c.throughput) {
        const Comparison::Versus& t = *c.throughput;
        throughput = {{"hodgesLehmannRatio", t.ratio},
                      {"ratioInterval", intervalJson(t.ratioInterval)},
                      {"verdict", verdictName(t.verdict)},
                      {"verdictText", t.verdictText}};
    }
    return {{"firstCopies", c.firstCopies},
            {"otherCopies", c.otherCopies},
            {"throughput", throughput},
            {"note", c.noteText.empty() ? Json(nullptr) : Json(c.noteText)}};
}

std::string text(const Comparison::Result& result, const std::vector<RecordReader::Record>& records,
                 bool utf8) {
    std::string out = "velkra compare: " + std::to_string(records.size()) +
                      " records of the same work, kernel state digest " + result.kernelStateDigest +
                      "\n\n";
    Histogram::Axis axis = Histogram::axisOf(result.records.front().sorted);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Comparison::Summary& s = result.records[i];
        const RecordReader::Record& r = records[i];
        axis = Histogram::joined(axis, Histogram::axisOf(s.sorted));
        // A cut name goes on with its length on the next line.
        out += wrapped(shown(r.file, 74), "   ", 79, s.name + "  ");
        out += wrapped(shown(s.label, 200), "   ", 79);
        out += wrapped(medianLine(s), "   ", 79);
        if (!r.complete) {
            out += "   incomplete: interrupted" +
                   (r.interruptedBy ? " by " + shown(*r.interruptedBy, 20) : "") + "\n";
        }
        for (const RecordReader::Warning& w : r.warnings) {
            out +=
                wrapped("warning " + shown(w.code, 40) + ": " + shown(w.message, 300), "   ", 79);
        }
    }
    out += "\nThe runs from " + seconds(axis.lowest) + " to " + seconds(axis.highest) + " s in " +
           std::to_string(Histogram::bins) + " bins, the median's bin " + (utf8 ? "\u2503" : "|") +
           ":\n";
    for (const Comparison::Summary& s : result.records) {
        out += s.name + "  " + HistogramLine::draw(s.sorted, axis, utf8) + "  " +
               seconds(s.median) + " s\n";
    }
    for (std::size_t i = 0; i < result.versus.size(); ++i) {
        const Comparison::Versus& v = result.versus[i];
        const Comparison::Summary& first = result.records.front();
        const Comparison::Summary& s = result.records[i + 1];
        out += "\n" + s.name + " against " + first.name + ": " + v.verdictText + "\n";
        out += "   median ratio " + ratioText(v.medianRatio) + "; Hodges-Lehmann ratio " +
               ratioText(v.ratio) + ",\n   " +
               (v.ratioInterval.reachesConfidence ? "95 % CI " : "whole range ") +
               ratioText(v.ratioInterval.lower) + " to " + ratioText(v.ratioInterval.upper) +
               " (coverage " + coverageText(v.ratioInterval.coverage) + ")\n";
        out += "   Mann-Whitney U " + printed("%.1f", v.test.u) + ", two-sided p " +
               pText(v.test.p) + (v.test.exact ? " (exact)" : " (normal approximation)") + "\n";
        if (!v.noteText.empty()) {
            out += wrapped("note: " + v.noteText, "   ", 79);
        }
        if (i < result.copies.size()) {
            out += copiesLines(result.copies[i]);
        }
        if (v.differences.empty()) {
            out += "   build and host: the same\n";
            continue;
        }
        out += "   build and host, " + first.name + " -> " + s.name + ":\n";
        for (const Comparison::Difference& d : v.differences) {
            out += "     " + shown(d.field, 40) + ": " + shownDescribed(d.first, 30) + " -> " +
                   shownDescribed(d.other, 30) + "\n";
        }
    }
    return out;
}

Json intervalJson(const RankStatistics::Interval& ci) {
    return {{"lower", ci.lower},
            {"upper", ci.upper},
            {"rank", ci.rank},
            {"coverage", ci.coverage},
            {"reaches95", ci.reachesConfidence}};
}

std::string json(const Comparison::Result& result,
                 const std::vector<RecordReader::Record>& records) {
    Json j;
    j["program"] = "velkra compare";
    j["kernelStateDigest"] = result.kernelStateDigest;
    j["confidence"] = RankStatistics::confidence;
    Json list = Json::array();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Comparison::Summary& s = result.records[i];
        const RecordReader::Record& r = records[i];
        Json warnings = Json::array();
        for (const RecordReader::Warning& w : r.warnings) {
            warnings.push_back({{"code", w.code}, {"message", w.message}});
        }
        list.push_back({{"name", s.name},
                        {"file", r.file},
                        {"schemaVersion", r.schemaVersion},
                        {"label", s.label},
                        {"runs", s.sorted.size()},
                        {"complete", r.complete},
                        {"warnings", warnings},
                        {"medianSeconds", s.median},
                        {"medianIntervalSeconds", intervalJson(s.medianInterval)}});
    }
    j["records"] = list;
    Json versus = Json::array();
    for (std::size_t i = 0; i < result.versus.size(); ++i) {
        const Comparison::Versus& v = result.versus[i];
        Json differences = Json::array();
        for (const Comparison::Difference& d : v.differences) {
            differences.push_back({{"field", d.field}, {"first", d.first}, {"other", d.other}});
        }
        versus.push_back(
            {{"name", result.records[i + 1].name},
             {"against", result.records.front().name},
             {"medianRatio", v.medianRatio},
             {"hodgesLehmannRatio", v.ratio},
             {"ratioInterval", intervalJson(v.ratioInterval)},
             {"mannWhitneyU", v.test.u},
             {"p", v.test.p},
             {"pMethod", v.test.exact ? "exact" : "normal"},
             {"verdict", verdictName(v.verdict)},
             {"percent",
              v.verdict == Verdict::faster || v.verdict == Verdict::slower
                  ? Json{{"estimate", v.percent}, {"lower", v.percentLow}, {"upper", v.percentHigh}}
                  : Json(nullptr)},
             {"verdictText", v.verdictText},
             {"note", v.noteText.empty() ? Json(nullptr) : Json(v.noteText)},
             {"differences", differences}});
        // Only comparisons of records with copies have the member.
        if (i < result.copies.size()) {
            versus.back()["copies"] = copiesJson(result.copies[i]);
        }
    }
    j["comparisons"] = versus;
    return Platform::ShownText::jsonVisible(j.dump(2, ' ', false, Json::error_handler_t::replace)) +
           "\n";
}

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) {
        return value;
    }
    std::string quoted = "\"";
    for (const char c : value) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

std::string full(double value) { return Json(value).dump(); }

std::string csv(const Comparison::Result& result,
                const std::vector<RecordReader::Record>& records) {
    std::string out =
        "record,file,label,runs,medianSeconds,medianLowerSeconds,medianUpperSeconds,"
        "medianCoverage,ratioToFirst,medianRatioToFirst,ratioLower,ratioUpper,ratioCoverage,"
        "mannWhitneyU,p,pMethod,verdict\n";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Comparison::Summary& s = result.records[i];
        out += s.name + "," + csvField(shown(records[i].file)) + "," + csvField(shown(s.label)) +
               "," + std::to_string(s.sorted.size()) + "," + full(s.median) + "," +
               full(s.medianInterval.lower) + "," + full(s.medianInterval.upper) + "," +
               full(s.medianInterval.coverage);
        if (i == 0) {
            out += ",,,,,,,,,\n";
            continue;
        }
        const Comparison::Versus& v = result.versus[i - 1];
        out += "," + full(v.ratio) + "," + full(v.medianRatio) + "," + full(v.ratioInterval.lower) +
               "," + full(v.ratioInterval.upper) + "," + full(v.ratioInterval.coverage) + "," +
               full(v.test.u) + "," + full(v.test.p) + "," + (v.test.exact ? "exact" : "normal") +
               "," + csvField(v.verdictText) + "\n";
    }
    return out;
}

// Shown text in a Markdown table cell: the characters Markdown or the table would read as markup
// escaped.
std::string markup(const std::string& shownText) {
    std::string out;
    for (const char c : shownText) {
        if (std::string_view("\\|*_`<>[]#~").find(c) != std::string_view::npos) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

std::string cell(std::string_view value, std::size_t longest) {
    return markup(shown(value, longest));
}

std::string markdown(const Comparison::Result& result,
                     const std::vector<RecordReader::Record>& records) {
    const std::string& a = result.records.front().name;
    std::string out = "| | Record | Runs | Median s | 95 % CI of the median s | Ratio to " + a +
                      " | 95 % CI of the ratio | p | Verdict |\n"
                      "|---|---|--:|--:|--:|--:|--:|--:|---|\n";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Comparison::Summary& s = result.records[i];
        const RankStatistics::Interval& ci = s.medianInterval;
        out += "| " + s.name + " | " + cell(s.label, 120) + " | " +
               std::to_string(s.sorted.size()) + " | " + seconds(s.median) + " | " +
               (s.sorted.size() == 1
                    ? std::string("-")
                    : seconds(ci.lower) + " to " + seconds(ci.upper) +
                          (ci.reachesConfidence ? "" : " (" + coverageText(ci.coverage) + ")")) +
               " | ";
        if (i == 0) {
            out += "1 | | | |\n";
            continue;
        }
        const Comparison::Versus& v = result.versus[i - 1];
        out += ratioText(v.ratio) + " | " + ratioText(v.ratioInterval.lower) + " to " +
               ratioText(v.ratioInterval.upper) +
               (v.ratioInterval.reachesConfidence
                    ? ""
                    : " (" + coverageText(v.ratioInterval.coverage) + ")") +
               " | " + pText(v.test.p) + " | " + cell(v.verdictText, 200) + " |\n";
    }
    for (std::size_t i = 0; i < result.versus.size(); ++i) {
        const Comparison::Versus& v = result.versus[i];
        const std::string& name = result.records[i + 1].name;
        if (!v.noteText.empty()) {
            out += "\n" + name + ": " + cell(v.noteText, 300) + "\n";
        }
        if (i < result.copies.size()) {
            const Comparison::CopiesVersus& c = result.copies[i];
            if (c.throughput) {
                out += "\n" + name +
                       ", throughput of the copies: " + cell(c.throughput->verdictText, 200) + "\n";
            }
            if (!c.noteText.empty()) {
                out += "\n" + name + ": " + cell(c.noteText, 300) + "\n";
            }
        }
        if (!v.differences.empty()) {
            out += "\n" + name + " differs from " + a + " in:\n";
            for (const Comparison::Difference& d : v.differences) {
                out += "- " + cell(d.field, 60) + ": " + markup(shownDescribed(d.first, 60)) +
                       " → " + markup(shownDescribed(d.other, 60)) + "\n";
            }
        }
    }
    return out;
}

}  // namespace

std::string render(const Comparison::Result& result,
                   const std::vector<RecordReader::Record>& records, RecordForms::Format format,
                   bool utf8) {
    switch (format) {
    case RecordForms::Format::json:
        return json(result, records);
    case RecordForms::Format::csv:
        return csv(result, records);
    case RecordForms::Format::markdown:
        return markdown(result, records);
    case RecordForms::Format::text:
        break;
    }
    return text(result, records, utf8);
}

}  // namespace ComparisonReport
