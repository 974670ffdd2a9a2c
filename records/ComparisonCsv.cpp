// The comparison as CSV: a row for each record and measure it has, the first record's rows without
// the figures against the first. Figures are full doubles; texts as the escaper shows them.
#include <nlohmann/json.hpp>

#include "records/ComparisonForms.h"

namespace ComparisonForms {

namespace {

using Comparison::Measure;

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

std::string full(double value) { return nlohmann::json(value).dump(); }

std::string optionalFull(const std::optional<double>& value) {
    return value ? full(*value) : std::string();
}

// The record's warnings in one field: "code: message", separated by "; ".
std::string warningsField(const RecordReader::Record& r) {
    std::string out;
    for (const RecordReader::Warning& w : r.warnings) {
        out += (out.empty() ? "" : "; ") + shown(w.code, 40) + ": " + shown(w.message);
    }
    return out;
}

std::string contrastFields(const Comparison::Contrast& c) {
    return full(c.ratio) + "," + full(c.ratioInterval.lower) + "," + full(c.ratioInterval.upper) +
           "," + full(c.ratioInterval.coverage) + "," + full(c.medianRatio) + "," +
           full(c.meanRatio.ratio) + "," + full(c.meanRatio.spread) + "," + full(c.test.u) + "," +
           full(c.test.p) + "," + (c.test.exact ? "exact" : "normal") + "," +
           verdictName(c.verdict) + "," + csvField(c.verdictText) + "," + csvField(c.noteText);
}

}  // namespace

std::string csv(const Comparison::Result& result,
                const std::vector<RecordReader::Record>& records) {
    std::string out =
        "record,measure,unit,file,label,complete,interruptedBy,warnings,runs,median,medianLower,"
        "medianUpper,medianCoverage,mean,standardDeviation,hodgesLehmannRatioToFirst,ratioLower,"
        "ratioUpper,ratioCoverage,medianRatioToFirst,meanRatioToFirst,meanRatioSpread,"
        "mannWhitneyU,p,pMethod,verdict,verdictText,note\n";
    for (const Measure m : measures) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Comparison::Summary& s = result.records[i];
            const RecordReader::Record& r = records[i];
            const Comparison::Sample* sample = sampleOf(s, m);
            if (sample == nullptr) {
                continue;
            }
            const Comparison::Contrast* c = i == 0 ? nullptr : contrastOf(result.versus[i - 1], m);
            if (i > 0 && c == nullptr) {
                continue;  // the first record has no such measure to compare with
            }
            out +=
                s.name + "," + measureKey(m) + "," +
                (m == Measure::chainUnits ? "units" : "seconds") + "," + csvField(shown(r.file)) +
                "," + csvField(shown(s.label)) + "," + (r.complete ? "true" : "false") + "," +
                csvField(r.interruptedBy ? shown(*r.interruptedBy, 40) : "") + "," +
                csvField(warningsField(r)) + "," + std::to_string(sample->sorted.size()) + "," +
                full(sample->median) + "," + full(sample->medianInterval.lower) + "," +
                full(sample->medianInterval.upper) + "," + full(sample->medianInterval.coverage) +
                "," + full(sample->mean) + "," + optionalFull(sample->standardDeviation) + "," +
                (c != nullptr ? contrastFields(*c) : ",,,,,,,,,,,,") + "\n";
        }
    }
    return out;
}

}  // namespace ComparisonForms
