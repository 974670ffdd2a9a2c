// The comparison for programs: every figure as a full double, a section a measure. Its layout is
// doc/comparison.schema.json. Texts from a record are written as they are, with the characters
// that would hide as escapes.
#include <nlohmann/json.hpp>

#include "platform/ShownText.h"
#include "records/ComparisonForms.h"

namespace ComparisonForms {

namespace {

using Json = nlohmann::ordered_json;
using Comparison::Measure;
using Comparison::Verdict;

// The coverage goes out as the fraction it is held as, so 0.9375 here is the 93.75 % that
// coverageText prints. With reachesConfidence false the ends are still written, and the other
// forms then call them the whole range or add the coverage.
Json intervalJson(const RankStatistics::Interval& ci) {
    return {{"lower", ci.lower},
            {"upper", ci.upper},
            {"rank", ci.rank},
            {"coverage", ci.coverage},
            {"reachesConfidence", ci.reachesConfidence}};
}

// An absent figure keeps its member with the value null, so the set of members stays the same from
// record to record.
Json orNull(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }

Json sampleJson(const Comparison::Sample& s) {
    return {{"median", s.median},
            {"medianInterval", intervalJson(s.medianInterval)},
            {"mean", s.mean},
            {"standardDeviation", orNull(s.standardDeviation)}};
}

// Called for a measure's section and once more for the members versusJson puts at the top, so a
// member added here appears in both places.
Json contrastJson(const Comparison::Contrast& c) {
    // Percentages belong to a found difference. For too-few-runs and no-difference the member is
    // null, so a program cannot take an estimate for a finding; the ratios and p are written
    // whatever the verdict.
    const bool found = c.verdict == Verdict::faster || c.verdict == Verdict::slower;
    return {
        {"medianRatio", c.medianRatio},
        {"meanRatio", {{"ratio", c.meanRatio.ratio}, {"spread", c.meanRatio.spread}}},
        {"hodgesLehmannRatio", c.ratio},
        {"ratioInterval", intervalJson(c.ratioInterval)},
        {"mannWhitneyU", c.test.u},
        {"p", c.test.p},
        {"pMethod", c.test.exact ? "exact" : "normal"},
        {"verdict", verdictName(c.verdict)},
        {"percent",
         found ? Json{{"estimate", c.percent}, {"lower", c.percentLow}, {"upper", c.percentHigh}}
               : Json(nullptr)},
        {"belowThreshold", c.belowThreshold},
        {"mayMissThreshold", c.mayMissThreshold},
        {"verdictText", c.verdictText},
        {"note", c.noteText.empty() ? Json(nullptr) : Json(c.noteText)}};
}

Json copiesJson(const Comparison::CopiesVersus& c) {
    // Stays null when the throughput was not compared; the note is written independently of it.
    Json throughput = nullptr;
    if (c.throughput) {
        // A shorter section than contrastJson gives: the ratio, its interval and the verdict,
        // without the test's figures or the percentages.
        const Comparison::Contrast& t = *c.throughput;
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

// Joins what was computed (s) with what was read from the file (r), so both must belong to the
// same record.
Json recordJson(const Comparison::Summary& s, const RecordReader::Record& r) {
    // Made an array at once, as a default Json is null: a record without warnings then gives []
    // and not null.
    Json warnings = Json::array();
    for (const RecordReader::Warning& w : r.warnings) {
        warnings.push_back({{"code", w.code}, {"message", w.message}});
    }
    Json j = {{"name", s.name},
              {"file", r.file},
              {"schemaVersion", r.schemaVersion},
              {"programVersion", r.version},
              {"label", s.label},
              {"runs", s.time.sorted.size()},
              {"complete", r.complete},
              {"interruptedBy", r.interruptedBy ? Json(*r.interruptedBy) : Json(nullptr)},
              {"warnings", warnings},
              // The monotonic time's median as before, beside its section.
              {"medianSeconds", s.time.median},
              {"medianIntervalSeconds", intervalJson(s.time.medianInterval)}};
    for (const Measure m : measures) {
        const Comparison::Sample* sample = sampleOf(s, m);
        // A measure the record lacks is written as null under its key and not left out.
        j[measureKey(m)] = sample != nullptr ? sampleJson(*sample) : Json(nullptr);
    }
    return j;
}

Json versusJson(const Comparison::Versus& v, const std::string& name, const std::string& first) {
    Json differences = Json::array();
    for (const Comparison::Difference& d : v.differences) {
        // These are the texts shownDescribed parses for the other forms. Here they go in as plain
        // strings, so a JSON string among them arrives with its own quotes escaped.
        differences.push_back({{"field", d.field}, {"first", d.first}, {"other", d.other}});
    }
    // The monotonic time's figures at the top, as before, and again in its section.
    Json j = {{"name", name}, {"against", first}};
    const Json time = contrastJson(v.time);
    // Json keeps insertion order, so these members follow name and against. Assigning to a key
    // that exists replaces its value: a member of contrastJson must not share a name with those
    // two, with a measure's key or with differences.
    for (auto item = time.begin(); item != time.end(); ++item) {
        j[item.key()] = item.value();
    }
    for (const Measure m : measures) {
        const Comparison::Contrast* c = contrastOf(v, m);
        j[measureKey(m)] = c != nullptr ? contrastJson(*c) : Json(nullptr);
    }
    j["differences"] = differences;
    return j;
}

}  // namespace

// Expects result.records and records in the same order, as one index reads both.
std::string json(const Comparison::Result& result,
                 const std::vector<RecordReader::Record>& records) {
    Json j;
    j["program"] = "velkra compare";
    j["kernelStateDigest"] = result.kernelStateDigest;
    // A fraction: 0.95 here is the 95 % that levelText prints.
    j["confidence"] = result.options.confidence;
    j["thresholdPercent"] = result.options.threshold;
    Json list = Json::array();
    for (std::size_t i = 0; i < records.size(); ++i) {
        list.push_back(recordJson(result.records[i], records[i]));
    }
    j["records"] = list;
    Json versus = Json::array();
    for (std::size_t i = 0; i < result.versus.size(); ++i) {
        // Entry i compares record i + 1 with the first record, so two records give one entry and a
        // single record gives an empty list.
        versus.push_back(
            versusJson(result.versus[i], result.records[i + 1].name, result.records.front().name));
        // Only comparisons of records with copies have the member.
        if (i < result.copies.size()) {
            // Added to the entry just pushed, and so its last member, after differences.
            versus.back()["copies"] = copiesJson(result.copies[i]);
        }
    }
    j["comparisons"] = versus;
    // With the replace handler, bytes that are not UTF-8 become the replacement character; the
    // default handler would throw and lose the whole output. The false leaves characters beyond
    // ASCII unescaped, and jsonVisible then works on the finished text.
    return Platform::ShownText::jsonVisible(j.dump(2, ' ', false, Json::error_handler_t::replace)) +
           "\n";
}

}  // namespace ComparisonForms
