// The shift is taken on the logarithms of the times, so that its interval reads as a ratio of
// times whatever their scale; the verdict follows the ratio's interval: below 1 is faster, above 1
// is slower, across 1 is no difference detected.
#include "records/Comparison.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "records/Figures.h"

namespace Comparison {

namespace {

std::string recordName(std::size_t index) { return std::string(1, static_cast<char>('A' + index)); }

// A described value's text without its JSON quotes when it is a string.
std::string plain(const RecordReader::Record& record, const std::string& field) {
    for (const auto& [path, value] : record.described) {
        if (path == field) {
            const auto j = nlohmann::json::parse(value, nullptr, false);
            return j.is_string() ? j.get<std::string>() : value;
        }
    }
    return {};
}

std::string labelOf(const RecordReader::Record& record) {
    if (record.label && !record.label->empty()) {
        return *record.label;
    }
    std::string label = plain(record, "host.cpu");
    const std::string buildType = plain(record, "build.buildType");
    label += (label.empty() ? "" : ", ") + std::string("velkra ") + record.version;
    if (!buildType.empty()) {
        label += " " + buildType;
    }
    return label + ", started " + record.started;
}

std::string percentText(double value) { return Figures::printed("%.1f", value); }

std::string coverageText(double coverage) {
    std::string t = Figures::printed("%.2f", coverage * 100);
    while (t.back() == '0') {
        t.pop_back();
    }
    if (t.back() == '.') {
        t.pop_back();
    }
    return t + " %";
}

std::vector<Difference> differences(const RecordReader::Record& first,
                                    const RecordReader::Record& other) {
    std::map<std::string, std::string> theirs(other.described.begin(), other.described.end());
    std::vector<Difference> out;
    for (const auto& [field, value] : first.described) {
        if (isMomentary(field)) {
            continue;
        }
        const auto found = theirs.find(field);
        if (found == theirs.end()) {
            // A field one record lacks and the other leaves null says nothing either way.
            if (value != "null") {
                out.push_back({field, value, "absent"});
            }
        } else if (found->second != value) {
            out.push_back({field, value, found->second});
        }
    }
    std::map<std::string, std::string> ours(first.described.begin(), first.described.end());
    for (const auto& [field, value] : other.described) {
        if (!isMomentary(field) && !ours.contains(field) && value != "null") {
            out.push_back({field, "absent", value});
        }
    }
    return out;
}

Versus against(const Summary& first, const Summary& other) {
    Versus v;
    v.medianRatio = other.median / first.median;
    std::vector<double> logFirst;
    std::vector<double> logOther;
    for (const double s : first.sorted) {
        logFirst.push_back(std::log(s));
    }
    for (const double s : other.sorted) {
        logOther.push_back(std::log(s));
    }
    const RankStatistics::Shift shift = RankStatistics::hodgesLehmann(logFirst, logOther);
    v.ratio = std::exp(shift.estimate);
    v.ratioInterval = shift.interval;
    v.ratioInterval.lower = std::exp(shift.interval.lower);
    v.ratioInterval.upper = std::exp(shift.interval.upper);
    v.test = RankStatistics::mannWhitney(first.sorted, other.sorted);
    const double low = v.ratioInterval.lower;
    const double high = v.ratioInterval.upper;
    const std::string& b = other.name;
    if (!v.ratioInterval.reachesConfidence) {
        v.verdict = Verdict::tooFewRuns;
        v.verdictText = "too few runs to compare at 95 %";
        v.noteText = "the whole range of " + std::to_string(first.sorted.size()) + " and " +
                     std::to_string(other.sorted.size()) + " runs covers only " +
                     coverageText(v.ratioInterval.coverage) + "; make more runs";
        return v;
    }
    if (high < 1) {
        v.verdict = Verdict::faster;
        v.percent = (1 - v.ratio) * 100;
        v.percentLow = (1 - high) * 100;
        v.percentHigh = (1 - low) * 100;
    } else if (low > 1) {
        v.verdict = Verdict::slower;
        v.percent = (v.ratio - 1) * 100;
        v.percentLow = (low - 1) * 100;
        v.percentHigh = (high - 1) * 100;
    }
    if (v.verdict == Verdict::noDifference) {
        v.verdictText = "no difference detected at 95 %";
        v.mayMissDetectable = low <= 1 - detectable / 100 || high >= 1 + detectable / 100;
        if (v.mayMissDetectable) {
            v.noteText =
                "too few runs to detect a difference of 5 %: the interval of the "
                "ratio reaches " +
                percentText((low - 1) * 100) + " to +" + percentText((high - 1) * 100) + " %";
        }
        return v;
    }
    v.verdictText = b + " is " + percentText(v.percent) + " % " +
                    (v.verdict == Verdict::faster ? "faster" : "slower") + " than " + first.name +
                    " (95 % CI " + percentText(v.percentLow) + " to " + percentText(v.percentHigh) +
                    " %)";
    return v;
}

// The seconds a round takes a copy in each of the record's counted rounds, as a summary.
std::optional<Summary> perCopy(const RecordReader::Record& record, const Summary& named) {
    if (!record.copies || record.copies->roundSeconds.empty() || record.copies->count == 0) {
        return std::nullopt;
    }
    Summary s;
    s.name = named.name;
    s.label = named.label;
    for (const double round : record.copies->roundSeconds) {
        s.sorted.push_back(round / static_cast<double>(record.copies->count));
    }
    std::sort(s.sorted.begin(), s.sorted.end());
    s.median = RankStatistics::median(s.sorted);
    s.medianInterval = RankStatistics::medianInterval(s.sorted);
    return s;
}

std::string copiesText(std::size_t n) { return std::to_string(n) + (n == 1 ? " copy" : " copies"); }

CopiesVersus copiesAgainst(const RecordReader::Record& first, const RecordReader::Record& other,
                           const Summary& firstNamed, const Summary& otherNamed) {
    CopiesVersus c;
    c.firstCopies = first.copies ? first.copies->count : 0;
    c.otherCopies = other.copies ? other.copies->count : 0;
    const std::optional<Summary> a = perCopy(first, firstNamed);
    const std::optional<Summary> b = perCopy(other, otherNamed);
    if (a && b) {
        c.throughput = against(*a, *b);
        if (c.firstCopies != c.otherCopies) {
            c.noteText = firstNamed.name + " ran " + copiesText(c.firstCopies) + " and " +
                         otherNamed.name + " " + copiesText(c.otherCopies) +
                         ": their throughputs are compared, each per copy";
        }
        return c;
    }
    const auto without = [](const std::string& name, std::size_t copies) {
        return copies == 0 ? name + " has no copies" : name + " has no complete round";
    };
    if (c.firstCopies == 0 && c.otherCopies == 0) {
        return c;
    }
    c.noteText =
        (a ? without(otherNamed.name, c.otherCopies) : without(firstNamed.name, c.firstCopies)) +
        ": only the one copy's runs are compared, not the rounds of copies";
    return c;
}

}  // namespace

bool isMomentary(const std::string& field) {
    // The load, the processors the scheduler happened to pick and their clock at that moment.
    return field == "host.loadAverageStart" || field == "host.loadAverageEnd" ||
           (field.starts_with("host.processorsUsed[") &&
            (field.ends_with(".currentKHz") || field.ends_with(".processor")));
}

Result compare(const std::vector<RecordReader::Record>& records) {
    Result result;
    result.kernelStateDigest = records.front().kernelStateDigest;
    for (std::size_t i = 0; i < records.size(); ++i) {
        Summary s;
        s.name = recordName(i);
        s.label = labelOf(records[i]);
        s.sorted = records[i].seconds;
        std::sort(s.sorted.begin(), s.sorted.end());
        s.median = RankStatistics::median(s.sorted);
        s.medianInterval = RankStatistics::medianInterval(s.sorted);
        result.records.push_back(std::move(s));
    }
    for (std::size_t i = 1; i < records.size(); ++i) {
        Versus v = against(result.records.front(), result.records[i]);
        v.differences = differences(records.front(), records[i]);
        result.versus.push_back(std::move(v));
    }
    const bool anyCopies = std::any_of(records.begin(), records.end(),
                                       [](const RecordReader::Record& r) { return r.copies; });
    for (std::size_t i = 1; anyCopies && i < records.size(); ++i) {
        result.copies.push_back(
            copiesAgainst(records.front(), records[i], result.records.front(), result.records[i]));
    }
    return result;
}

}  // namespace Comparison
