// The summary is taken over the monotonic times, which are the precise ones, and over the Results
// for comparison; the outliers are those of the monotonic times.
#include "records/RunRecord.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>

#include "console/NumberText.h"
#include "numeric/Arithmetic.h"
#include "numeric/HostValues.h"
#include "platform/ShownText.h"
#include "records/HistogramLine.h"
#include "records/RecordWarnings.h"
#include "statistics/RunStatistics.h"

namespace RunRecord {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* outlierRule =
    "modified z-score 0.6745 (x - median) / MAD above 3.5 in magnitude, MAD the median absolute "
    "deviation of the monotonic times";

double monotonicSeconds(const Run& run) {
    return static_cast<double>(run.monotonicNanoseconds) / 1e9;
}

struct Summaries {
    RunStatistics::Summary monotonic;
    RunStatistics::Summary result;
    std::vector<bool> outlier;  // by run
};

Summaries summarise(const Record& record) {
    std::vector<double> monotonic;
    std::vector<double> result;
    for (const Run& run : record.runs) {
        monotonic.push_back(monotonicSeconds(run));
        result.push_back(resultSeconds(run));
    }
    Summaries s{RunStatistics::summarise(monotonic), RunStatistics::summarise(result),
                std::vector<bool>(record.runs.size(), false)};
    for (const std::size_t i : s.monotonic.outliers) {
        s.outlier[i] = true;
    }
    return s;
}

// The shortest decimal that reads back as the same double.
std::string shortest(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

Json summaryJson(const RunStatistics::Summary& s, const std::vector<std::size_t>* outliers) {
    Json j;
    j["median"] = s.median;
    j["min"] = s.minimum;
    j["max"] = s.maximum;
    j["mean"] = s.mean;
    j["standardDeviation"] = s.standardDeviation ? Json(*s.standardDeviation) : Json(nullptr);
    j["medianAbsoluteDeviation"] = s.medianAbsoluteDeviation;
    if (outliers != nullptr) {
        Json runs = Json::array();
        for (const std::size_t i : *outliers) {
            runs.push_back(i + 1);
        }
        j["outlierRuns"] = runs;
    }
    return j;
}

template <typename T>
Json orNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json loadJson(const std::optional<Platform::LoadAverage>& load) {
    return load ? Json::array({(*load)[0], (*load)[1], (*load)[2]}) : Json(nullptr);
}

Json rangeJson(const RunStatistics::Summary& s) {
    return {{"median", s.median}, {"min", s.minimum}, {"max", s.maximum}};
}

void addConditions(Json& host, const Platform::HostConditions& c) {
    host["loadAverageStart"] = loadJson(c.loadAverageStart);
    host["loadAverageEnd"] = loadJson(c.loadAverageEnd);
    Json used = Json::array();
    for (const Platform::ProcessorFrequency& f : c.processorsUsed) {
        used.push_back({{"processor", f.processor},
                        {"scalingDriver", orNull(f.scalingDriver)},
                        {"governor", orNull(f.governor)},
                        {"minimumKHz", orNull(f.minimumKHz)},
                        {"maximumKHz", orNull(f.maximumKHz)},
                        {"currentKHz", orNull(f.currentKHz)}});
    }
    host["processorsUsed"] = used;
    host["boost"] = orNull(c.boost);
    if (c.caches) {
        Json caches = Json::array();
        for (const Platform::Cache& cache : *c.caches) {
            caches.push_back(
                {{"level", cache.level}, {"type", cache.type}, {"sizeBytes", cache.sizeBytes}});
        }
        host["caches"] = caches;
    } else {
        host["caches"] = nullptr;
    }
    host["smtActive"] = orNull(c.smtActive);
    host["hypervisor"] = orNull(c.hypervisor);
    host["affinity"] = c.affinity;
}

// The summaries of the runs' on-processor shares and chain units; the latter only when every run
// has them.
struct TrustSummaries {
    RunStatistics::Summary onProcessor;
    std::optional<RunStatistics::Summary> chainUnits;
};

TrustSummaries summariseTrust(const Record& record) {
    std::vector<double> shares;
    std::vector<double> units;
    for (const Run& run : record.runs) {
        shares.push_back(onProcessorShare(run));
        if (const std::optional<double> u = chainUnits(run)) {
            units.push_back(*u);
        }
    }
    TrustSummaries t{RunStatistics::summarise(shares), std::nullopt};
    if (units.size() == record.runs.size()) {
        t.chainUnits = RunStatistics::summarise(units);
    }
    return t;
}

std::string json(const Record& record, const std::vector<Warning>& warnings) {
    const Summaries s = summarise(record);
    const TrustSummaries t = summariseTrust(record);
    Json j;
    j["schemaVersion"] = schemaVersion;
    j["program"] = {{"name", "velkra"}, {"version", record.build.version}};
    j["label"] = orNull(record.label);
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
    addConditions(j["host"], record.conditions);
    j["started"] = record.started;
    j["kernelStateDigest"] = digestText(record.runs.front().kernelStateDigest);
    j["warmupRuns"] = record.warmupRuns;
    j["runsRequested"] = record.runsRequested;
    j["complete"] = record.complete;
    j["interruptedBy"] = record.interruptedBy.empty() ? Json(nullptr) : Json(record.interruptedBy);
    j["clock"] = {{"resultResolutionSeconds", resultResolutionSeconds},
                  {"monotonicResolutionNanoseconds", record.monotonicResolutionNanoseconds}};
    Json runs = Json::array();
    for (std::size_t i = 0; i < record.runs.size(); ++i) {
        const Run& run = record.runs[i];
        runs.push_back(
            {{"run", i + 1},
             {"resultText", resultText(run)},
             {"resultSeconds", resultSeconds(run)},
             {"monotonicNanoseconds", run.monotonicNanoseconds},
             {"monotonicSeconds", monotonicSeconds(run)},
             {"kernelStateDigest", digestText(run.kernelStateDigest)},
             {"outlier", static_cast<bool>(s.outlier[i])},
             {"userCpuSeconds", run.userCpuSeconds},
             {"systemCpuSeconds", run.systemCpuSeconds},
             {"involuntaryContextSwitches", run.involuntaryContextSwitches},
             {"processorAtStart", orNull(run.processorAtStart)},
             {"processorAtEnd", orNull(run.processorAtEnd)},
             {"chainNanosecondsPerAdditionBefore", orNull(run.chainNanosecondsPerAdditionBefore)},
             {"chainNanosecondsPerAdditionAfter", orNull(run.chainNanosecondsPerAdditionAfter)},
             {"chainUnits", orNull(chainUnits(run))},
             {"onProcessorShare", onProcessorShare(run)}});
    }
    j["runs"] = runs;
    j["summary"] = {{"runs", record.runs.size()},
                    {"outlierRule", outlierRule},
                    {"monotonicSeconds", summaryJson(s.monotonic, &s.monotonic.outliers)},
                    {"resultSeconds", summaryJson(s.result, nullptr)},
                    {"onProcessorShare", rangeJson(t.onProcessor)},
                    {"chainUnits", t.chainUnits ? rangeJson(*t.chainUnits) : Json(nullptr)},
                    {"chainMovedShare", orNull(chainMovedShare(record.runs))}};
    Json list = Json::array();
    for (const Warning& w : warnings) {
        list.push_back({{"code", w.code}, {"message", w.message}});
    }
    j["warnings"] = list;
    // A label, host or build text cannot throw the record away, nor hide on a terminal that shows
    // the file: bytes that are not UTF-8 become U+FFFD, the invisible characters \u escapes.
    return Platform::ShownText::jsonVisible(j.dump(2, ' ', false, Json::error_handler_t::replace)) +
           "\n";
}

// An absent value is an empty field.
std::string field(const std::optional<double>& value) { return value ? shortest(*value) : ""; }
std::string field(const std::optional<unsigned>& value) {
    return value ? std::to_string(*value) : "";
}

std::string csv(const Record& record) {
    const Summaries s = summarise(record);
    std::string out =
        "run,resultText,resultSeconds,monotonicNanoseconds,kernelStateDigest,outlier,"
        "userCpuSeconds,systemCpuSeconds,involuntaryContextSwitches,processorAtStart,"
        "processorAtEnd,chainNanosecondsPerAdditionBefore,chainNanosecondsPerAdditionAfter,"
        "chainUnits,onProcessorShare\n";
    for (std::size_t i = 0; i < record.runs.size(); ++i) {
        const Run& run = record.runs[i];
        out += std::to_string(i + 1) + "," + resultText(run) + "," + shortest(resultSeconds(run)) +
               "," + std::to_string(run.monotonicNanoseconds) + "," +
               digestText(run.kernelStateDigest) + "," + (s.outlier[i] ? "true" : "false") + "," +
               shortest(run.userCpuSeconds) + "," + shortest(run.systemCpuSeconds) + "," +
               std::to_string(run.involuntaryContextSwitches) + "," + field(run.processorAtStart) +
               "," + field(run.processorAtEnd) + "," +
               field(run.chainNanosecondsPerAdditionBefore) + "," +
               field(run.chainNanosecondsPerAdditionAfter) + "," + field(chainUnits(run)) + "," +
               shortest(onProcessorShare(run)) + "\n";
    }
    return out;
}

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
    return row +
           (s.standardDeviation ? printed("%10.4f", *s.standardDeviation)
                                : std::string("         -")) +
           "\n";
}

// The share of the time on a processor, and the measured addition with the runs in its units.
std::string trustLines(const Record& record) {
    const TrustSummaries t = summariseTrust(record);
    std::string out = "on a processor: " + printed("%.1f %%", t.onProcessor.median * 100) +
                      " of the time (median; " + printed("%.1f", t.onProcessor.minimum * 100) +
                      " to " + printed("%.1f %%", t.onProcessor.maximum * 100) + ")\n";
    std::vector<double> chain;
    for (const Run& run : record.runs) {
        for (const auto& reading :
             {run.chainNanosecondsPerAdditionBefore, run.chainNanosecondsPerAdditionAfter}) {
            if (reading) {
                chain.push_back(*reading);
            }
        }
    }
    if (!chain.empty()) {
        const RunStatistics::Summary c = RunStatistics::summarise(chain);
        out += "host addition: " + printed("%.4f ns", c.median) + " (median; " +
               printed("%.4f", c.minimum) + " to " + printed("%.4f", c.maximum) +
               " before and after the runs)\n";
    }
    if (t.chainUnits) {
        out += "chain units: " + printed("%.4g", t.chainUnits->median) + " (median; " +
               printed("%.4g", t.chainUnits->minimum) + " to " +
               printed("%.4g", t.chainUnits->maximum) + ")\n";
    }
    return out;
}

// How far a series a signal cut short came: "4 of 10 runs, interrupted by SIGINT".
std::string interruptedLine(const Record& record) {
    return std::to_string(record.runs.size()) + " of " + std::to_string(record.runsRequested) +
           " runs, interrupted by " + record.interruptedBy;
}

std::string text(const Record& record) {
    const Summaries s = summarise(record);
    const std::size_t n = record.runs.size();
    std::string out = "velkra " + Platform::ShownText::of(record.build.version) + ": " +
                      std::to_string(n) + (n == 1 ? " run" : " runs") + " of the same work";
    if (record.warmupRuns > 0) {
        out += ", after " + std::to_string(record.warmupRuns) + " warm-up " +
               (record.warmupRuns == 1 ? "run" : "runs");
    }
    if (!record.complete) {
        out += "\n" + interruptedLine(record);
    }
    out += "\nkernel state digest " + digestText(record.runs.front().kernelStateDigest) + "\n\n";
    out += "                    median      min      max     mean  std. dev.\n";
    out += summaryRow("monotonic clock s", s.monotonic);
    out += summaryRow("Result s", s.result);
    out += "outliers: ";
    if (s.monotonic.outliers.empty()) {
        out += "none";
    }
    for (std::size_t k = 0; k < s.monotonic.outliers.size(); ++k) {
        const std::size_t i = s.monotonic.outliers[k];
        out += (k > 0 ? ", run " : "run ") + std::to_string(i + 1) + " (" +
               printed("%.4f", monotonicSeconds(record.runs[i])) + " s)";
    }
    out += " (modified z-score above 3.5)\n";
    out += trustLines(record);
    std::vector<double> sorted;
    for (const Run& run : record.runs) {
        sorted.push_back(monotonicSeconds(run));
    }
    std::sort(sorted.begin(), sorted.end());
    out += "distribution " + printed("%.4f", sorted.front()) + " " +
           HistogramLine::draw(sorted, Histogram::axisOf(sorted), HistogramLine::localeIsUtf8()) +
           " " + printed("%.4f", sorted.back()) + " s\n";
    out += "\n  run  Result      monotonic s\n";
    for (std::size_t i = 0; i < n; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "%5zu  %-10s  %.9f%s\n", i + 1,
                      resultText(record.runs[i]).c_str(), monotonicSeconds(record.runs[i]),
                      s.outlier[i] ? "  outlier" : "");
        out += line;
    }
    return out;
}

// Text safe in a Markdown table cell or line: shown as Platform::ShownText shows it (at most
// `longest` bytes), and the characters Markdown and tables give a meaning to escaped.
std::string markdownText(std::string_view text,
                         std::size_t longest = Platform::ShownText::longestShown) {
    std::string out;
    for (const char c : Platform::ShownText::of(text, longest)) {
        if (std::string_view("\\`*_[]<>|#~").find(c) != std::string_view::npos) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

std::string markdownRow(const char* what, const RunStatistics::Summary& s, const char* format) {
    return std::string("| ") + what + " | " + printed(format, s.median) + " | " +
           printed(format, s.minimum) + " | " + printed(format, s.maximum) + " | " +
           printed(format, s.mean) + " | " +
           (s.standardDeviation ? printed(format, *s.standardDeviation) : std::string("-")) +
           " |\n";
}

std::string markdown(const Record& record, const std::vector<Warning>& warnings) {
    const Summaries s = summarise(record);
    const TrustSummaries t = summariseTrust(record);
    const std::size_t n = record.runs.size();
    std::string out = "**velkra " + markdownText(record.build.version) + "**";
    if (record.label) {
        out += " " + markdownText(*record.label);
    }
    out += ": " + std::to_string(n) + (n == 1 ? " run" : " runs") + " of the same work";
    if (record.warmupRuns > 0) {
        out += " after " + std::to_string(record.warmupRuns) +
               (record.warmupRuns == 1 ? " warm-up run" : " warm-up runs");
    }
    out += ", kernel state digest `" + digestText(record.runs.front().kernelStateDigest) + "`, " +
           markdownText(record.host.cpuModel) + ", " + markdownText(record.build.compiler) + " " +
           markdownText(record.build.compilerVersion) + " " + markdownText(record.build.buildType) +
           ", started " + record.started + "\n\n";
    if (!record.complete) {
        out += "**" + markdownText(interruptedLine(record)) + "**\n\n";
    }
    out += "| | median | min | max | mean | std. dev. |\n";
    out += "|:--|--:|--:|--:|--:|--:|\n";
    out += markdownRow("monotonic clock s", s.monotonic, "%.4f");
    out += markdownRow("Result s", s.result, "%.4f");
    out += markdownRow("on-processor share", t.onProcessor, "%.3f");
    if (t.chainUnits) {
        out += markdownRow("chain units", *t.chainUnits, "%.4g");
    }
    if (!warnings.empty()) {
        out += "\n";
    }
    for (const Warning& w : warnings) {
        // A warning is the program's own sentence: shown whole, never cut.
        out += "- warning **" + w.code +
               "**: " + markdownText(w.message, std::numeric_limits<std::size_t>::max()) + "\n";
    }
    return out;
}

}  // namespace

double onProcessorShare(const Run& run) {
    if (run.monotonicNanoseconds == 0) {
        return 0;
    }
    return (run.userCpuSeconds + run.systemCpuSeconds) /
           (static_cast<double>(run.monotonicNanoseconds) / 1e9);
}

std::optional<double> chainUnits(const Run& run) {
    if (!run.chainNanosecondsPerAdditionBefore || !run.chainNanosecondsPerAdditionAfter) {
        return std::nullopt;
    }
    const double perAddition =
        (*run.chainNanosecondsPerAdditionBefore + *run.chainNanosecondsPerAdditionAfter) / 2;
    if (!(perAddition > 0)) {
        return std::nullopt;
    }
    return static_cast<double>(run.monotonicNanoseconds) / perAddition;
}

std::optional<double> chainMovedShare(const std::vector<Run>& runs) {
    std::vector<double> readings;
    for (const Run& run : runs) {
        for (const auto& reading :
             {run.chainNanosecondsPerAdditionBefore, run.chainNanosecondsPerAdditionAfter}) {
            if (reading) {
                readings.push_back(*reading);
            }
        }
    }
    if (readings.empty()) {
        return std::nullopt;
    }
    const RunStatistics::Summary s = RunStatistics::summarise(readings);
    if (!(s.median > 0)) {
        return std::nullopt;
    }
    return (s.maximum - s.minimum) / s.median;
}

double resultSeconds(const Run& run) {
    return static_cast<double>(Numeric::Host::toHost(run.result));
}

std::string resultText(const Run& run) {
    const std::string printed = formatSingle(run.result);
    return printed.starts_with(' ') ? printed.substr(1) : printed;
}

std::string digestText(std::uint64_t digest) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, digest);
    return text;
}

std::string render(const Record& record, RecordForms::Format format) {
    switch (format) {
    case RecordForms::Format::json:
        return json(record, RecordWarnings::of(record));
    case RecordForms::Format::markdown:
        return markdown(record, RecordWarnings::of(record));
    case RecordForms::Format::csv:
        return csv(record);
    case RecordForms::Format::text:
        break;
    }
    return text(record);
}

}  // namespace RunRecord
