// The record for an issue or a pull request: a line that says what ran where, the summary as a
// table, and the warnings below it.
#include <limits>
#include <string_view>

#include "platform/ShownText.h"
#include "records/CopyRecord.h"
#include "records/Figures.h"
#include "records/FormParts.h"
#include "records/Forms.h"
#include "records/RunRecord.h"

namespace RecordForms {

namespace {

using Figures::printed;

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

}  // namespace

std::string markdown(const RunRecord::Record& record) {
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
    out += ", kernel state digest `" +
           RunRecord::digestText(record.runs.front().kernelStateDigest) + "`, " +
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
    if (record.copies) {
        out += CopyRecord::markdownLines(record);
    }
    if (!record.warnings.empty()) {
        out += "\n";
    }
    for (const RunRecord::Warning& w : record.warnings) {
        // A warning is the program's own sentence: shown whole, never cut.
        out += "- warning **" + w.code +
               "**: " + markdownText(w.message, std::numeric_limits<std::size_t>::max()) + "\n";
    }
    return out;
}

}  // namespace RecordForms
