// The record for people: the summary table, the share of the time on a processor and the chain's
// measure, the distribution on one line, and every run with both its times.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/ShownText.h"
#include "records/CopyRecord.h"
#include "records/Figures.h"
#include "records/FormParts.h"
#include "records/Forms.h"
#include "records/HistogramLine.h"
#include "records/RunRecord.h"

namespace RecordForms {

namespace {

using Figures::printed;

// One row of the summary table: median first.
std::string summaryRow(const char* what, const RunStatistics::Summary& s) {
    char row[128];
    // The widths match the heading that text() writes: the median ends at column 26, and each
    // later figure takes a blank and eight more. They are minimum widths, so a larger figure
    // pushes the rest of its row to the right.
    std::snprintf(row, sizeof row, "%-18s%8.4f %8.4f %8.4f %8.4f ", what, s.median, s.minimum,
                  s.maximum, s.mean);
    return row +
           (s.standardDeviation ? printed("%10.4f", *s.standardDeviation)
                                : std::string("         -")) +
           "\n";
}

// The share of the time on a processor, and the measured addition with the runs in its units.
std::string trustLines(const RunRecord::Record& record) {
    const TrustSummaries t = summariseTrust(record);
    // The shares are fractions, so 0.985 is shown as 98.5 %.
    std::string out = "on a processor: " + printed("%.1f %%", t.onProcessor.median * 100) +
                      " of the time (median; " + printed("%.1f", t.onProcessor.minimum * 100) +
                      " to " + printed("%.1f %%", t.onProcessor.maximum * 100) + ")\n";
    std::vector<double> chain;
    // The readings from before and after every run go into one pool; either may be missing, and a
    // run can add none, one or two.
    for (const RunRecord::Run& run : record.runs) {
        for (const auto& reading :
             {run.chainNanosecondsPerAdditionBefore, run.chainNanosecondsPerAdditionAfter}) {
            if (reading) {
                chain.push_back(*reading);
            }
        }
    }
    // With no reading at all the line is left out, and summarise is never given an empty list.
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

}  // namespace

// The record must hold at least one run: the digest below is read from the first run, and the
// distribution from both ends of the sorted times.
std::string text(const RunRecord::Record& record, bool utf8) {
    const Summaries s = summarise(record);
    const std::size_t n = record.runs.size();
    std::string out = "velkra " + Platform::ShownText::of(record.build.version) + ": " +
                      std::to_string(n) + (n == 1 ? " run" : " runs") + " of the same work";
    if (record.warmupRuns > 0) {
        out += ", after " + std::to_string(record.warmupRuns) + " warm-up " +
               (record.warmupRuns == 1 ? "run" : "runs");
    }
    // The heading line is still open here, so the notice brings its own newline in front; the
    // digest's leading newline then closes whichever line came last.
    if (!record.complete) {
        out += "\n" + interruptedLine(record);
    }
    out += "\nkernel state digest " + RunRecord::digestText(record.runs.front().kernelStateDigest) +
           "\n\n";
    out += "                    median      min      max     mean  std. dev.\n";
    out += summaryRow("monotonic clock s", s.monotonic);
    out += summaryRow("Result s", s.result);
    out += "outliers: ";
    if (s.monotonic.outliers.empty()) {
        out += "none";
    }
    // The outliers are indices into record.runs, counted from 0. Adding 1 gives the number the
    // same run has in the list at the end, so index 2 is shown as run 3.
    for (std::size_t k = 0; k < s.monotonic.outliers.size(); ++k) {
        const std::size_t i = s.monotonic.outliers[k];
        out += (k > 0 ? ", run " : "run ") + std::to_string(i + 1) + " (" +
               printed("%.4f", monotonicSeconds(record.runs[i])) + " s)";
    }
    out += " (modified z-score above 3.5)\n";
    out += trustLines(record);
    // A separate list is sorted because the record must keep its run order for the outlier indices
    // and the list below. Once sorted, its front and back are the shortest and longest times
    // printed at either end of the drawing.
    std::vector<double> sorted;
    for (const RunRecord::Run& run : record.runs) {
        sorted.push_back(monotonicSeconds(run));
    }
    std::sort(sorted.begin(), sorted.end());
    out += "distribution " + printed("%.4f", sorted.front()) + " " +
           HistogramLine::drawWithMedianBar(sorted, Histogram::rangeOf(sorted), utf8) + " " +
           printed("%.4f", sorted.back()) + " s\n";
    out += "\n  run  Result      monotonic s\n";
    for (std::size_t i = 0; i < n; ++i) {
        char line[80];
        // s.outlier is read with the same index as the runs. With a result text within its ten
        // columns, 12.345678901 seconds and the outlier mark, the line takes 41 characters,
        // newline included.
        std::snprintf(line, sizeof line, "%5zu  %-10s  %.9f%s\n", i + 1,
                      record.runs[i].resultText.c_str(), monotonicSeconds(record.runs[i]),
                      s.outlier[i] ? "  outlier" : "");
        out += line;
    }
    return out + CopyRecord::textLines(record);
}

}  // namespace RecordForms
