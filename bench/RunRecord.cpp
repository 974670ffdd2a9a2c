// The summary is taken over the monotonic times, which are the precise ones, and over the Results
// for comparison; the outliers are those of the monotonic times.
#include "bench/RunRecord.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <span>

#include "bench/Histogram.h"
#include "bench/KernelDigest.h"
#include "bench/RunStatistics.h"
#include "console/NumberText.h"
#include "numeric/Arithmetic.h"

namespace RunRecord {

namespace {

using Json = nlohmann::ordered_json;

// Turns a record into one string in the form asked for. Each form begins with summarise(), which
// computes the statistics of both times and one outlier flag per run, then walks the runs in their
// order and numbers them from 1. The record is only read, and the caller decides where the string
// goes. It must hold at least one run, because the JSON and text forms take the shared digest from
// the first.
constexpr const char* outlierRule =
    "modified z-score 0.6745 (x - median) / MAD above 3.5 in magnitude, MAD the median absolute "
    "deviation of the monotonic times";

// 1234567890 nanoseconds give 1.23456789. The conversion to double is exact up to 2^53
// nanoseconds, about 104 days.
double monotonicSeconds(const Run& run) {
    return static_cast<double>(run.monotonicNanoseconds) / 1e9;
}

// Entry i of `outlier` belongs to record.runs[i], so a loop over the runs can look up its flag
// directly.
struct Summaries {
    RunStatistics::Summary monotonic;
    RunStatistics::Summary result;
    std::vector<bool> outlier;  // by run
};

// Both vectors are filled in run order, which lets the outlier indices found in the monotonic
// times serve as indices into record.runs.
Summaries summarise(const Record& record) {
    std::vector<double> monotonic;
    std::vector<double> result;
    for (const Run& run : record.runs) {
        monotonic.push_back(monotonicSeconds(run));
        result.push_back(resultSeconds(run));
    }
    Summaries s{RunStatistics::summarise(monotonic), RunStatistics::summarise(result),
                std::vector<bool>(record.runs.size(), false)};
    // Outliers among the Results are left out here: a run is flagged by its monotonic time alone.
    for (const std::size_t i : s.monotonic.outliers) {
        s.outlier[i] = true;
    }
    return s;
}

// The shortest decimal that reads back as the same double.
std::string shortest(double value) {
    // The shortest form of a double needs at most 24 characters, so 32 suffice. std::to_chars
    // writes no terminating null, hence the string is built from the end pointer.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// `outliers` is null for a summary whose outliers are not reported; the key is then absent, which
// differs from an empty list meaning that none were found.
Json summaryJson(const RunStatistics::Summary& s, const std::vector<std::size_t>* outliers) {
    Json j;
    j["median"] = s.median;
    j["min"] = s.minimum;
    j["max"] = s.maximum;
    j["mean"] = s.mean;
    // A missing deviation is written as null, so the key is present in every summary.
    j["standardDeviation"] = s.standardDeviation ? Json(*s.standardDeviation) : Json(nullptr);
    j["medianAbsoluteDeviation"] = s.medianAbsoluteDeviation;
    if (outliers != nullptr) {
        Json runs = Json::array();
        for (const std::size_t i : *outliers) {
            // Indices count from 0 and published run numbers from 1: index 2 is run 3.
            runs.push_back(i + 1);
        }
        j["outlierRuns"] = runs;
    }
    return j;
}

std::string json(const Record& record) {
    const Summaries s = summarise(record);
    Json j;
    // The ordered JSON type keeps keys as inserted, so the order of these statements is the order
    // in the output.
    j["program"] = {{"name", "velkra"}, {"version", record.build.version}};
    j["build"] = {{"compiler", record.build.compiler},
                  {"compilerVersion", record.build.compilerVersion},
                  {"buildType", record.build.buildType},
                  {"flags", record.build.flags},
                  {"architecture", record.build.architecture}};
    j["host"] = {{"cpu", record.host.cpuModel},
                 {"processors", record.host.processors},
                 {"processorsAvailable", record.host.processorsAvailable},
                 {"kernel", record.host.kernel},
                 {"kernelVersion", record.host.kernelVersion},
                 {"machine", record.host.machine},
                 {"cLibrary", record.host.cLibrary}};
    j["started"] = record.started;
    // One digest stands for the whole record because all its runs share it; front() needs a run to
    // be there.
    j["kernelStateDigest"] = KernelDigest::hex(record.runs.front().kernelStateDigest);
    j["warmupRuns"] = record.warmupRuns;
    j["clock"] = {{"resultResolutionSeconds", resultResolutionSeconds},
                  {"monotonicResolutionNanoseconds", record.monotonicResolutionNanoseconds}};
    Json runs = Json::array();
    for (std::size_t i = 0; i < record.runs.size(); ++i) {
        const Run& run = record.runs[i];
        // A braced list of pairs that each start with a string becomes a JSON object, here one per
        // run.
        runs.push_back({{"run", i + 1},
                        {"resultText", resultText(run)},
                        {"resultSeconds", resultSeconds(run)},
                        {"monotonicNanoseconds", run.monotonicNanoseconds},
                        {"monotonicSeconds", monotonicSeconds(run)},
                        {"kernelStateDigest", KernelDigest::hex(run.kernelStateDigest)},
                        {"outlier", static_cast<bool>(s.outlier[i])}});
    }
    j["runs"] = runs;
    j["summary"] = {{"runs", record.runs.size()},
                    {"outlierRule", outlierRule},
                    {"monotonicSeconds", summaryJson(s.monotonic, &s.monotonic.outliers)},
                    {"resultSeconds", summaryJson(s.result, nullptr)}};
    return j.dump(2) + "\n";
}

// One row per run under a fixed heading; the statistics are computed for the outlier flags and
// otherwise not written. A new column needs its name in the heading at the same position.
std::string csv(const Record& record) {
    const Summaries s = summarise(record);
    std::string out =
        "run,resultText,resultSeconds,monotonicNanoseconds,kernelStateDigest,outlier\n";
    for (std::size_t i = 0; i < record.runs.size(); ++i) {
        const Run& run = record.runs[i];
        out += std::to_string(i + 1) + "," + resultText(run) + "," + shortest(resultSeconds(run)) +
               "," + std::to_string(run.monotonicNanoseconds) + "," +
               KernelDigest::hex(run.kernelStateDigest) + "," + (s.outlier[i] ? "true" : "false") +
               "\n";
    }
    return out;
}

// `format` must take exactly one double. Text beyond 63 characters would be cut off.
std::string printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// One row of the summary table: median first.
std::string summaryRow(const char* what, const RunStatistics::Summary& s) {
    char row[128];
    std::snprintf(row, sizeof row, "%-18s%8.4f %8.4f %8.4f %8.4f ", what, s.median, s.minimum,
                  s.maximum, s.mean);
    // The deviation fills ten columns either way, as a number or as a dash after nine blanks, so
    // the row stays under its heading.
    return row +
           (s.standardDeviation ? printed("%10.4f", *s.standardDeviation)
                                : std::string("         -")) +
           "\n";
}

std::string text(const Record& record) {
    const Summaries s = summarise(record);
    const std::size_t n = record.runs.size();
    std::string out = "velkra " + record.build.version + ": " + std::to_string(n) +
                      (n == 1 ? " run" : " runs") + " of the same work";
    if (record.warmupRuns > 0) {
        out += ", after " + std::to_string(record.warmupRuns) + " warm-up " +
               (record.warmupRuns == 1 ? "run" : "runs");
    }
    out += "\nkernel state digest " + KernelDigest::hex(record.runs.front().kernelStateDigest) +
           "\n\n";
    // Spaced to match summaryRow(): the label's 18 columns and the first value's 8 make 26, where
    // "median" ends.
    out += "                    median      min      max     mean  std. dev.\n";
    out += summaryRow("monotonic clock s", s.monotonic);
    out += summaryRow("Result s", s.result);
    out += "outliers: ";
    if (s.monotonic.outliers.empty()) {
        out += "none";
    }
    // Index 2 with a time of 1.23456 s prints as "run 3 (1.2346 s)"; later ones are joined by a
    // comma.
    for (std::size_t k = 0; k < s.monotonic.outliers.size(); ++k) {
        const std::size_t i = s.monotonic.outliers[k];
        out += (k > 0 ? ", run " : "run ") + std::to_string(i + 1) + " (" +
               printed("%.4f", monotonicSeconds(record.runs[i])) + " s)";
    }
    out += " (modified z-score above 3.5)\n";
    // A sorted copy, so the record keeps its run order for the table below. Its front and back are
    // the shortest and longest times, printed at either end of the histogram.
    std::vector<double> sorted;
    for (const Run& run : record.runs) {
        sorted.push_back(monotonicSeconds(run));
    }
    std::sort(sorted.begin(), sorted.end());
    out += "distribution " + printed("%.4f", sorted.front()) + " " +
           Histogram::draw(sorted, Histogram::axisOf(sorted), Histogram::localeIsUtf8()) + " " +
           printed("%.4f", sorted.back()) + " s\n\n";
    out += "  run  Result      monotonic s\n";
    for (std::size_t i = 0; i < n; ++i) {
        char line[80];
        // Nine decimals show the monotonic time to the nanosecond, where the summary rounds to
        // four.
        std::snprintf(line, sizeof line, "%5zu  %-10s  %.9f%s\n", i + 1,
                      resultText(record.runs[i]).c_str(), monotonicSeconds(record.runs[i]),
                      s.outlier[i] ? "  outlier" : "");
        out += line;
    }
    return out;
}

}  // namespace

double resultSeconds(const Run& run) {
    // Converts the program's own Single to the host's number first, then widens it to double for
    // the statistics.
    return static_cast<double>(Numeric::Host::toHost(run.result));
}

std::string resultText(const Run& run) {
    const std::string printed = formatSingle(run.result);
    // Only a leading blank is dropped: " 1.5" becomes "1.5", while a text starting with a minus
    // sign is returned whole.
    return printed.starts_with(' ') ? printed.substr(1) : printed;
}

std::string render(const Record& record, CommandLine::Format format) {
    // Markdown has no form of its own here and shares the plain text. With no default label, a
    // compiler that checks switches over enumerations can point out a newly added format.
    switch (format) {
    case CommandLine::Format::json:
        return json(record);
    case CommandLine::Format::csv:
        return csv(record);
    case CommandLine::Format::text:
    case CommandLine::Format::markdown:
        break;
    }
    return text(record);
}

}  // namespace RunRecord
