// The comparison for people: each record with its medians, means and marks, the histograms on one
// axis, then each record against the first, a section a measure, and what differs in build and
// host, every value whole, wrapped at 79 columns.
#include <algorithm>

#include "records/ComparisonForms.h"
#include "records/Figures.h"
#include "records/HistogramLine.h"
#include "records/TextColumns.h"
#include "statistics/Histogram.h"

namespace ComparisonForms {

namespace {

using Comparison::Measure;
using Figures::printed;

constexpr std::size_t width = 79;

// Ends in one of three ways: no interval for a single run, an interval at the asked level, or the
// whole range with what it really covers.
std::string medianLine(const Comparison::Sample& s, Measure measure, const std::string& level) {
    const RankStatistics::Interval& ci = s.medianInterval;
    const std::string unit = std::string(" ") + unitOf(measure);
    std::string line = "median " + figure(s.median, measure) + unit;
    if (s.sorted.size() == 1) {
        return line + " (one run: no interval)";
    }
    if (ci.reachesConfidence) {
        return line + ", " + level + " CI " + figure(ci.lower, measure) + " to " +
               figure(ci.upper, measure) + unit;
    }
    // The level is named as the one not reached, and the true coverage follows: at 0.9375 with 95
    // % asked, the line ends "covers 93.75 %".
    return line + "; too few runs for a " + level + " interval: the whole range " +
           figure(ci.lower, measure) + " to " + figure(ci.upper, measure) + unit + " covers " +
           coverageText(ci.coverage);
}

// Collects the text in out, to which each method appends. It holds references alone, so the
// result, the records and the look must outlive it. Text goes through wrap where its length is not
// known; short lines of figures are appended directly and are not wrapped.
struct Writer {
    const Comparison::Result& result;
    const std::vector<RecordReader::Record>& records;
    const Look& look;
    std::string out;

    // The same indent for the first line and those that follow; the other overload gives the first
    // line a start of its own.
    void wrap(const std::string& text, const std::string& indent) {
        out += TextColumns::wrapped(text, indent, width, indent, look.locale);
    }
    void wrap(const std::string& text, const std::string& indent, const std::string& first) {
        out += TextColumns::wrapped(text, indent, width, first, look.locale);
    }

    void record(std::size_t i) {
        const Comparison::Summary& s = result.records[i];
        const RecordReader::Record& r = records[i];
        const std::string level = levelText(result.options.confidence);
        // The name takes the place of the first line's indent, so a long path continues under its
        // own beginning when the name is one character.
        wrap(shown(r.file), "   ", s.name + "  ");
        wrap(shown(s.label), "   ");
        wrap(runsText(s.time.sorted.size()) + ", " + medianLine(s.time, Measure::time, level) +
                 "; mean " + meanText(s.time, Measure::time, look.utf8) + " s",
             "   ");
        // Time has had its line above. These two are optional, and a record without one gets no
        // line for it.
        for (const Measure m : {Measure::cpuTime, Measure::chainUnits}) {
            if (const Comparison::Sample* sample = sampleOf(s, m)) {
                wrap(std::string(measureTitle(m)) + ": " + medianLine(*sample, m, level) +
                         "; mean " + meanText(*sample, m, look.utf8) + " " + unitOf(m),
                     "   ");
            }
        }
        const std::string incomplete = incompleteText(r);
        if (!incomplete.empty()) {
            // Not wrapped: the words taken from the record are cut at 40 by incompleteText, which
            // keeps the line short.
            out += "   incomplete: " + incomplete + "\n";
        }
        for (const RecordReader::Warning& w : r.warnings) {
            wrap("warning " + shown(w.code, 40) + ": " + shown(w.message), "   ");
        }
    }

    void histograms() {
        // One axis for all records, widened record by record, so that a column means the same time
        // on every line. It starts from the first record's axis, so there must be at least one
        // record.
        Histogram::Axis axis = Histogram::axisOf(result.records.front().time.sorted);
        std::size_t below = 0;
        std::size_t above = 0;
        for (const Comparison::Summary& s : result.records) {
            axis = Histogram::joined(axis, Histogram::axisOf(s.time.sorted));
        }
        // A pass of its own before drawing: it needs the finished axis, and the drawing needs the
        // largest counts to know how much room to leave.
        for (const Comparison::Summary& s : result.records) {
            const Histogram::Bins bins = Histogram::binned(s.time.sorted, axis);
            below = std::max(below, bins.below);
            above = std::max(above, bins.above);
        }
        out += "\n";
        wrap("The runs from " + figure(axis.lowest, Measure::time) + " to " +
                 figure(axis.highest, Measure::time) + " s in " + std::to_string(Histogram::bins) +
                 " bins, the median's bin marked " +
                 std::string(HistogramLine::medianSign(look.utf8)) +
                 (below + above > 0 ? "; the runs beyond the axis counted at its ends" : "") + ":",
             "", "");
        // The counts beyond the ends take the same room on every line.
        const std::size_t left = below > 0 ? std::to_string(below).size() + 3 : 0;
        const std::size_t right = above > 0 ? std::to_string(above).size() + 3 : 0;
        for (const Comparison::Summary& s : result.records) {
            const Histogram::Bins bins = Histogram::binned(s.time.sorted, axis);
            std::string start = bins.below > 0 ? std::to_string(bins.below) + " < " : "";
            std::string end = bins.above > 0 ? " > " + std::to_string(bins.above) : "";
            // The subtraction is unsigned but cannot wrap: left was sized for the largest count,
            // and a smaller count never has more digits.
            start.insert(0, left - start.size(), ' ');
            end.append(right - end.size(), ' ');
            out += s.name + "  " + start + HistogramLine::draw(s.time.sorted, axis, look.utf8) +
                   end + "  " + figure(s.time.median, Measure::time) + " s\n";
            // The three spaces stand for a one-character name and the two spaces after it, and
            // left for the counts, which puts the mark under its bin. A longer name would move the
            // bars but not the mark.
            std::string mark = "   " + std::string(left, ' ') +
                               HistogramLine::medianMark(s.time.sorted, axis, look.utf8);
            // Cuts the spaces behind the mark. On a line of nothing but spaces the search gives
            // npos, and adding 1 makes it 0, so the whole line is emptied.
            mark.erase(mark.find_last_not_of(' ') + 1);
            out += mark + "\n";
        }
    }

    void contrast(const Comparison::Contrast& c, const std::string& name, const std::string& first,
                  Measure m, const std::string& indent) {
        const std::string level = levelText(result.options.confidence);
        // Broken by hand after the comma, so each half starts at the indent. An interval short of
        // the confidence is named the whole range and not a CI; the coverage is printed either
        // way.
        out += indent + "median ratio " + ratioText(c.medianRatio) + "; Hodges-Lehmann ratio " +
               ratioText(c.ratio) + ",\n" + indent +
               (c.ratioInterval.reachesConfidence ? level + " CI " : std::string("whole range ")) +
               ratioText(c.ratioInterval.lower) + " to " + ratioText(c.ratioInterval.upper) +
               " (coverage " + coverageText(c.ratioInterval.coverage) + ")\n";
        out += indent + "Mann-Whitney U " + printed("%.1f", c.test.u) + ", two-sided p " +
               pText(c.test.p) + (c.test.exact ? " (exact)" : " (normal approximation)") + "\n";
        // Wrapped, unlike the figures above, because the sentence grows with the names and the
        // measure's words.
        wrap("means: " + timesText(c, name, first, m, look.utf8), indent);
        if (!c.noteText.empty()) {
            wrap("note: " + c.noteText, indent);
        }
    }

    // Entry i is record i + 1 against the first. The heading carries the verdict on time; the
    // optional measures follow with verdicts of their own, indented one step further.
    void versus(std::size_t i) {
        const Comparison::Versus& v = result.versus[i];
        const std::string& first = result.records.front().name;
        const std::string& name = result.records[i + 1].name;
        out += "\n" + name + " against " + first + ": " + v.time.verdictText + "\n";
        contrast(v.time, name, first, Measure::time, "   ");
        for (const Measure m : {Measure::cpuTime, Measure::chainUnits}) {
            if (const Comparison::Contrast* c = contrastOf(v, m)) {
                wrap(std::string(measureTitle(m)) + ": " + c->verdictText, "   ");
                contrast(*c, name, first, m, "      ");
            }
        }
        // Comparisons without copies have no entry, so the index is checked first.
        if (i < result.copies.size()) {
            copies(result.copies[i]);
        }
        differences(v, first, name);
    }

    // The throughput of copies against the first record's, and why it is not compared.
    void copies(const Comparison::CopiesVersus& c) {
        if (c.throughput) {
            const Comparison::Contrast& t = *c.throughput;
            wrap("throughput of the copies (a round's time per copy): " + t.verdictText, "   ");
            // Just the ratio and its range, without the U, p and means that contrast writes.
            out +=
                "   ratio " + ratioText(t.ratio) + ", " +
                (t.ratioInterval.reachesConfidence ? levelText(result.options.confidence) + " CI "
                                                   : std::string("whole range ")) +
                ratioText(t.ratioInterval.lower) + " to " + ratioText(t.ratioInterval.upper) + "\n";
        }
        if (!c.noteText.empty()) {
            wrap("note: " + c.noteText, "   ");
        }
    }

    void differences(const Comparison::Versus& v, const std::string& first,
                     const std::string& name) {
        if (v.differences.empty()) {
            // Said outright, so a reader can tell "nothing differs" from "not compared".
            out += "   build and host: the same\n";
            return;
        }
        out += "   build and host, " + first + " -> " + name + ":\n";
        for (const Comparison::Difference& d : v.differences) {
            // The first line is indented by five and the rest by seven, so a long value that wraps
            // does not look like the next field.
            wrap(shown(d.field) + ": " + shownDescribed(d.first) + " -> " + shownDescribed(d.other),
                 "       ", "     ");
        }
    }
};

}  // namespace

// Needs records in the order of result.records and at least one of them. The records come first,
// then the histograms on their common axis, then the comparisons, which use the names introduced
// above.
std::string text(const Comparison::Result& result, const std::vector<RecordReader::Record>& records,
                 const Look& look) {
    Writer w{result, records, look, {}};
    // Sets the buffer rather than adding to it, so it must come before the first record.
    w.out = "velkra compare: " + std::to_string(records.size()) +
            " records of the same work, kernel state digest " + result.kernelStateDigest + "\n\n";
    for (std::size_t i = 0; i < records.size(); ++i) {
        w.record(i);
    }
    w.histograms();
    for (std::size_t i = 0; i < result.versus.size(); ++i) {
        w.versus(i);
    }
    return w.out;
}

}  // namespace ComparisonForms
