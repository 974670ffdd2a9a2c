// The comparison as Markdown to paste into an issue or a pull request: the files and their marks,
// a table a measure, then the notes and what differs in build and host, every value whole.
#include "records/ComparisonForms.h"

namespace ComparisonForms {

namespace {

using Comparison::Measure;

// Shown text in Markdown: the characters Markdown or a table would read as markup escaped.
std::string markup(const std::string& shownText) {
    std::string out;
    for (const char c : shownText) {
        // The comparison is byte by byte, which leaves UTF-8 whole: the bytes of a longer
        // character are all above ASCII and match nothing here. For example a|b_c becomes a\|b\_c.
        if (std::string_view("\\|*_`<>[]#~").find(c) != std::string_view::npos) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// The order matters: shown runs first, so a backslash it writes is escaped in its turn and still
// appears on the rendered page.
std::string cell(std::string_view value) { return markup(shown(value)); }

std::string files(const Comparison::Result& result,
                  const std::vector<RecordReader::Record>& records) {
    std::string out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const RecordReader::Record& r = records[i];
        // The name comes from the summary and the file from the record, both at index i, so the
        // two lists must be in the same order.
        const std::string& name = result.records[i].name;
        out += "- " + name + ": " + cell(r.file) + "\n";
        const std::string incomplete = incompleteText(r);
        if (!incomplete.empty()) {
            // Markup alone is enough here, as incompleteText has already put the record's own
            // words through shown. The two leading spaces nest the line under its file's list
            // item.
            out += "  - **incomplete**: " + markup(incomplete) + "\n";
        }
        for (const RecordReader::Warning& w : r.warnings) {
            // The code is cut at 40, while the message gets the default length of shown.
            out += "  - warning " + markup(shown(w.code, 40)) + ": " + cell(w.message) + "\n";
        }
    }
    return out;
}

// One row for each record that can be shown in this measure, with the first record as the base. It
// reads the front record at once, so the result must hold at least one.
std::string table(const Comparison::Result& result, Measure m) {
    const std::string& a = result.records.front().name;
    const std::string level = levelText(result.options.confidence);
    const std::string unit = unitOf(m);
    std::string out = std::string("\n") + (m == Measure::time ? "Time" : "") +
                      (m == Measure::cpuTime ? "CPU time (user + system)" : "") +
                      (m == Measure::chainUnits ? "Chain units" : "") + ":\n\n";
    // Eleven columns. The alignment row and both kinds of data row below must keep that number, or
    // the cells move under the wrong headings.
    out += "| | Record | Runs | Median " + unit + " | " + level + " CI of the median " + unit +
           " | Mean ± sd " + unit + " | Hodges–Lehmann ratio to " + a + " | " + level +
           " CI of the ratio | Ratio of means to " + a +
           " | p | Verdict |\n"
           "|---|---|--:|--:|--:|--:|--:|--:|--:|--:|---|\n";
    for (std::size_t i = 0; i < result.records.size(); ++i) {
        const Comparison::Summary& s = result.records[i];
        const Comparison::Sample* sample = sampleOf(s, m);
        // Record i is compared in versus[i - 1]; the first record has no contrast, as it is what
        // the others are measured against.
        const Comparison::Contrast* c = i == 0 ? nullptr : contrastOf(result.versus[i - 1], m);
        // Leaves out a record without this measure, and a later one that has it but was not
        // compared in it. Past this point a null c can mean nothing but the first record.
        if (sample == nullptr || (i > 0 && c == nullptr)) {
            continue;
        }
        const RankStatistics::Interval& ci = sample->medianInterval;
        // The first six cells. One run gives "-" for the interval; an interval short of the asked
        // confidence carries its true coverage, so 0.9375 adds "(93.75 %)" after the ends.
        out += "| " + s.name + " | " + cell(s.label) + " | " +
               std::to_string(sample->sorted.size()) + " | " + figure(sample->median, m) + " | " +
               (sample->sorted.size() == 1
                    ? std::string("-")
                    : figure(ci.lower, m) + " to " + figure(ci.upper, m) +
                          (ci.reachesConfidence ? "" : " (" + coverageText(ci.coverage) + ")")) +
               " | " + meanText(*sample, m) + " | ";
        if (c == nullptr) {
            // The base against itself: both ratios are 1, while the interval, p and verdict stay
            // blank. These five cells complete the eleven.
            out += "1 | | 1 | | |\n";
            continue;
        }
        // The same five cells for a compared record. The ratio's interval has its own coverage,
        // which can fall short when the median's does not.
        out += ratioText(c->ratio) + " | " + ratioText(c->ratioInterval.lower) + " to " +
               ratioText(c->ratioInterval.upper) +
               (c->ratioInterval.reachesConfidence
                    ? ""
                    : " (" + coverageText(c->ratioInterval.coverage) + ")") +
               " | " + ratioText(c->meanRatio.ratio) + " ± " + ratioText(c->meanRatio.spread) +
               " | " + pText(c->test.p) + " | " + cell(c->verdictText) + " |\n";
    }
    return out;
}

std::string notes(const Comparison::Result& result) {
    const std::string& a = result.records.front().name;
    std::string out;
    // Goes through the comparisons in order, writing for each the measures, then the copies, then
    // the differences. With a single record there are none and the result is empty.
    for (std::size_t i = 0; i < result.versus.size(); ++i) {
        const Comparison::Versus& v = result.versus[i];
        const std::string& name = result.records[i + 1].name;
        for (const Measure m : measures) {
            const Comparison::Contrast* c = contrastOf(v, m);
            if (c != nullptr) {
                // The leading newline makes a blank line, so each measure becomes a paragraph of
                // its own instead of running into the one before.
                out += "\n" + name + ", " + measureTitle(m) + ": " +
                       markup(timesText(*c, name, a, m)) + " (ratio of the means)" +
                       (c->noteText.empty() ? "" : "; " + cell(c->noteText)) + "\n";
            }
        }
        // The list of copies may be shorter than that of comparisons, or empty, hence the bound
        // before the index.
        if (i < result.copies.size()) {
            const Comparison::CopiesVersus& c = result.copies[i];
            // The verdict and the note are tested apart, so either, both or neither may appear.
            if (c.throughput) {
                out += "\n" + name +
                       ", throughput of the copies: " + cell(c.throughput->verdictText) + "\n";
            }
            if (!c.noteText.empty()) {
                out += "\n" + name + ": " + cell(c.noteText) + "\n";
            }
        }
        if (!v.differences.empty()) {
            out += "\n" + name + " differs from " + a + " in:\n";
            for (const Comparison::Difference& d : v.differences) {
                // No cell around the values: shownDescribed already applies shown, and a second
                // pass would escape its escapes.
                out += "- " + cell(d.field) + ": " + markup(shownDescribed(d.first)) + " → " +
                       markup(shownDescribed(d.other)) + "\n";
            }
        }
    }
    return out;
}

}  // namespace

std::string markdown(const Comparison::Result& result,
                     const std::vector<RecordReader::Record>& records) {
    std::string out = files(result, records);
    for (const Measure m : measures) {
        // The table of times is written even for a single record. Another measure needs at least
        // one comparison that has it: CPU time in the first record alone gives no table, since
        // there would be nothing to set beside it.
        if (m == Measure::time || !result.versus.empty()) {
            bool any = m == Measure::time;
            for (const Comparison::Versus& v : result.versus) {
                any = any || contrastOf(v, m) != nullptr;
            }
            if (any) {
                out += table(result, m);
            }
        }
    }
    return out + notes(result);
}

}  // namespace ComparisonForms
