// The shift is taken on the logarithms of the values, so that its interval reads as a ratio
// whatever their scale. The verdict follows the test alone, so that it never says other than the
// p-value beside it: p below 1 - confidence is a difference, in the direction of U. The interval
// comes from the same distribution of U, so it lies on one side of 1 with it, save that with tied
// values its end may touch 1.
#include "records/Comparison.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "records/Figures.h"

namespace Comparison {

namespace {

// Counts up from 'A': index 0 gives A, index 2 gives C. The results are letters for indexes up to
// 25.
std::string recordName(std::size_t index) { return std::string(1, static_cast<char>('A' + index)); }

// A described value's text without its JSON quotes when it is a string.
std::string plain(const RecordReader::Record& record, const std::string& field) {
    for (const auto& [path, value] : record.described) {
        if (path == field) {
            // Parsing runs with exceptions off, so a value that is not valid JSON comes back as a
            // discarded value, fails is_string and is returned as written.
            const auto j = nlohmann::json::parse(value, nullptr, false);
            return j.is_string() ? j.get<std::string>() : value;
        }
    }
    // A missing field gives an empty string, which labelOf takes as leave this part out.
    return {};
}

// The record's own label wins unless it is missing or empty. Otherwise one is put together from
// the parts that exist, in the shape "<cpu>, velkra 1.0.0 Release, started <time>"; without a CPU
// it begins at "velkra".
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

std::string coverageText(double coverage) {
    std::string t = Figures::printed("%.2f", coverage * 100);
    // Stripping stops at the decimal point, so zeros of the whole part survive: 0.5 prints as
    // "50.00", shrinks to "50." and ends as "50 %", while 0.9375 stays "93.75 %".
    while (t.back() == '0') {
        t.pop_back();
    }
    if (t.back() == '.') {
        t.pop_back();
    }
    return t + " %";
}

// Works in two passes: the first walks the first record's fields and finds changed or missing
// ones, the second adds the fields only the other record has. Values are compared as JSON text, so
// two spellings of one number count as different.
std::vector<Difference> differences(const RecordReader::Record& first,
                                    const RecordReader::Record& other) {
    std::map<std::string, std::string> theirs(other.described.begin(), other.described.end());
    std::vector<Difference> out;
    if (first.version != other.version) {
        // The versions are plain strings, so they are dumped to JSON to match the described
        // values, which already are JSON text. The replace handler matters because dump would
        // otherwise throw on bytes that are not valid UTF-8.
        out.push_back({"program.version",
                       nlohmann::json(first.version)
                           .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                       nlohmann::json(other.version)
                           .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
    }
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
            // A null facing a real value is listed here; null is passed over only when the other
            // record lacks the field altogether.
            out.push_back({field, value, found->second});
        }
    }
    std::map<std::string, std::string> ours(first.described.begin(), first.described.end());
    for (const auto& [field, value] : other.described) {
        // Fields both records have were settled in the first pass, so checking against ours keeps
        // them from being listed twice.
        if (!isMomentary(field) && !ours.contains(field) && value != "null") {
            out.push_back({field, "absent", value});
        }
    }
    return out;
}

// How a verdict speaks of a measure.
struct Words {
    const char* less;  // "faster", "less CPU time"
    const char* more;
    const char* verb;  // "is", "takes"
    const char* suffix;  // after the first record's name: "", " in chain units"
    const char* noun;  // in "no difference ... detected": "", " in CPU time"
};

Words wordsOf(Measure measure) {
    switch (measure) {
    case Measure::cpuTime:
        return {"less CPU time", "more CPU time", "takes", "", " in CPU time"};
    case Measure::chainUnits:
        return {"faster", "slower", "is", " in chain units", " in chain units"};
    case Measure::time:
        // Time leaves the switch for the return below, which also gives the function a result for
        // a value outside the enumeration.
        break;
    }
    return {"faster", "slower", "is", "", ""};
}

// Ten significant digits hide the rounding noise of the multiplication and drop trailing zeros:
// 0.95 gives "95 %", 0.999 gives "99.9 %".
std::string levelText(double confidence) {
    return Figures::printed("%.10g", confidence * 100) + " %";
}

std::string fixed(int decimals, double value) {
    const std::string format = "%." + std::to_string(decimals) + "f";
    return Figures::printed(format.c_str(), value);
}

// The logarithm rises with its argument, so sorted input stays sorted. Values must be above zero:
// zero would give minus infinity and a negative value NaN.
std::vector<double> logarithms(const std::vector<double>& values) {
    std::vector<double> out;
    out.reserve(values.size());
    for (const double v : values) {
        out.push_back(std::log(v));
    }
    return out;
}

// Every ratio here is the other record over the first, so below 1 means the other took less. The
// verdict is settled in order: too few runs returns first, then the test decides faster or slower,
// and what remains is noDifference, the default of Contrast.
Contrast against(const Summary& firstRecord, const Sample& first, const Summary& otherRecord,
                 const Sample& other, Measure measure, const Options& options) {
    Contrast v;
    v.medianRatio = other.median / first.median;
    RunStatistics::Summary a;
    a.mean = first.mean;
    a.standardDeviation = first.standardDeviation;
    RunStatistics::Summary b;
    b.mean = other.mean;
    b.standardDeviation = other.standardDeviation;
    v.meanRatio = RunStatistics::meanRatio(a, b);
    const RankStatistics::Shift shift = RankStatistics::hodgesLehmann(
        logarithms(first.sorted), logarithms(other.sorted), options.confidence);
    // A difference of logarithms turns back into a ratio: a shift of about -0.105 gives
    // exp(-0.105), about 0.9.
    v.ratio = std::exp(shift.estimate);
    // The whole interval is copied first to keep its coverage and reachesConfidence; only the two
    // bounds are then replaced. exp is increasing, so lower stays the lower one.
    v.ratioInterval = shift.interval;
    v.ratioInterval.lower = std::exp(shift.interval.lower);
    v.ratioInterval.upper = std::exp(shift.interval.upper);
    // The test takes the raw values, not the logarithms: it rests on order alone, which the
    // logarithm does not change.
    v.test = RankStatistics::mannWhitney(first.sorted, other.sorted);
    const double low = v.ratioInterval.lower;
    const double high = v.ratioInterval.upper;
    const Words words = wordsOf(measure);
    const std::string level = levelText(options.confidence);
    const double threshold = options.threshold / 100;
    // Must come before the test is read: an interval that cannot reach the confidence rules out a
    // verdict whatever p is. The percentages and both threshold flags keep their defaults.
    if (!v.ratioInterval.reachesConfidence) {
        v.verdict = Verdict::tooFewRuns;
        v.verdictText = std::string("too few runs to compare") + words.noun + " at " + level;
        v.noteText = "the whole range of " + std::to_string(first.sorted.size()) + " and " +
                     std::to_string(other.sorted.size()) + " runs covers only " +
                     coverageText(v.ratioInterval.coverage) + "; make more runs";
        return v;
    }
    const double pairs = static_cast<double>(first.sorted.size() * other.sorted.size());
    if (v.test.p < 1 - options.confidence) {
        // U counts the pairs in which the first record's value is the larger.
        if (v.test.u > pairs / 2) {
            v.verdict = Verdict::faster;
            v.percent = (1 - v.ratio) * 100;
            // The bounds trade places because a smaller ratio is a larger gain: a ratio of 0.928
            // with interval 0.91 to 0.949 reads as 7.2 % faster, 5.1 to 9.0 %.
            v.percentLow = (1 - high) * 100;
            v.percentHigh = (1 - low) * 100;
        } else {
            v.verdict = Verdict::slower;
            v.percent = (v.ratio - 1) * 100;
            v.percentLow = (low - 1) * 100;
            v.percentHigh = (high - 1) * 100;
        }
    }
    if (v.verdict == Verdict::noDifference) {
        v.verdictText = std::string("no difference") + words.noun + " detected at " + level;
        // With a threshold of 5 the interval 0.94 to 1.02 takes in 0.95, so a difference that
        // matters may be hidden; 0.97 to 1.03 rules one out on both sides.
        v.mayMissThreshold = low <= 1 - threshold || high >= 1 + threshold;
        if (v.mayMissThreshold) {
            // There is no estimate to show here, so 0 is passed and the width of the interval
            // alone sets the decimals.
            const int d = percentDecimals(0, (low - 1) * 100, (high - 1) * 100);
            v.noteText = "too few runs to detect a difference of " +
                         Figures::printed("%.10g", options.threshold) +
                         " %: the interval of the ratio reaches " + fixed(d, (low - 1) * 100) +
                         " to +" + fixed(d, (high - 1) * 100) + " %";
        }
        return v;
    }
    // One number of decimals serves the estimate and both bounds, so the three figures in the
    // sentence line up in precision.
    const int d = percentDecimals(v.percent, v.percentLow, v.percentHigh);
    v.verdictText = otherRecord.name + " " + words.verb + " " + fixed(d, v.percent) + " % " +
                    (v.verdict == Verdict::faster ? words.less : words.more) + " than " +
                    firstRecord.name + words.suffix + " (" + level + " CI " +
                    fixed(d, v.percentLow) + " to " + fixed(d, v.percentHigh) + " %)";
    // Both ends must lie strictly inside the threshold: at 5 %, 1.01 to 1.04 is below it and 1.01
    // to 1.06 is not. An interval that crosses the threshold gets no note.
    v.belowThreshold = low > 1 - threshold && high < 1 + threshold;
    if (v.belowThreshold) {
        v.noteText = "the difference is smaller than the threshold of " +
                     Figures::printed("%.10g", options.threshold) + " %";
    }
    return v;
}

Sample sampleOf(const std::vector<double>& values, const Options& options) {
    Sample s;
    // Sorts a copy, so the record keeps its values in their own order.
    s.sorted = values;
    std::sort(s.sorted.begin(), s.sorted.end());
    s.median = RankStatistics::median(s.sorted);
    s.medianInterval = RankStatistics::medianInterval(s.sorted, options.confidence);
    const RunStatistics::Summary summary = RunStatistics::summarise(s.sorted);
    s.mean = summary.mean;
    s.standardDeviation = summary.standardDeviation;
    return s;
}

std::optional<Contrast> againstBoth(const Summary& first, const std::optional<Sample>& a,
                                    const Summary& other, const std::optional<Sample>& b,
                                    Measure measure, const Options& options) {
    if (!a || !b) {
        return std::nullopt;
    }
    return against(first, *a, other, *b, measure, options);
}

// The seconds a round takes a copy in each of the record's counted rounds.
std::optional<Sample> perCopy(const RecordReader::Record& record, const Options& options) {
    // Leaves only records with at least one counted round and a nonzero count, which the division
    // below relies on.
    if (!record.copies || record.copies->roundSeconds.empty() || record.copies->count == 0) {
        return std::nullopt;
    }
    std::vector<double> seconds;
    for (const double round : record.copies->roundSeconds) {
        // A round of 8 s with 4 copies counts as 2 s a copy, which makes records with different
        // numbers of copies comparable.
        seconds.push_back(round / static_cast<double>(record.copies->count));
    }
    return sampleOf(seconds, options);
}

std::string copiesText(std::size_t n) { return std::to_string(n) + (n == 1 ? " copy" : " copies"); }

CopiesVersus copiesAgainst(const RecordReader::Record& first, const RecordReader::Record& other,
                           const Summary& firstNamed, const Summary& otherNamed,
                           const Options& options) {
    CopiesVersus c;
    c.firstCopies = first.copies ? first.copies->count : 0;
    c.otherCopies = other.copies ? other.copies->count : 0;
    const std::optional<Sample> a = perCopy(first, options);
    const std::optional<Sample> b = perCopy(other, options);
    if (a && b) {
        // Seconds per copy are judged as Measure::time, so fewer of them reads as "faster".
        c.throughput = against(firstNamed, *a, otherNamed, *b, Measure::time, options);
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
    // With no copies on either side the entry stays blank but is still returned, so that copies
    // keeps step with versus.
    if (c.firstCopies == 0 && c.otherCopies == 0) {
        return c;
    }
    // At least one sample is missing here. If the first record has its sample, the other is the
    // one named; if both lack theirs, only the first is named.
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

// NaN fails both comparisons and is refused; the same holds for isThreshold.
bool isConfidence(double value) { return value >= 0.5 && value <= 0.9999; }

bool isThreshold(double percent) { return percent > 0 && percent <= 100; }

int percentDecimals(double estimate, double low, double high) {
    double smallest = std::fabs(estimate);
    // Takes the smaller of the estimate's size and the interval's width. For 7.2 with 5.1 to 9.0
    // that is 3.9. The negated test also sends a NaN estimate to the width.
    if (!(smallest > 0) || (high - low > 0 && high - low < smallest)) {
        smallest = high - low;
    }
    // Zero, NaN and infinity have no usable logarithm to convert to int, so they get one decimal.
    if (!(smallest > 0) || !std::isfinite(smallest)) {
        return 1;
    }
    // The position of the first significant digit gives the decimals: 0.04 has log10 of about
    // -1.4, floor -2, so 2 decimals; 3.9 gives 0, raised to 1.
    return std::clamp(static_cast<int>(-std::floor(std::log10(smallest))), 1, 6);
}

// Summarises every record before contrasting any, since each contrast reads the first summary. The
// list must not be empty, as front() is taken straight away.
Result compare(const std::vector<RecordReader::Record>& records, const Options& options) {
    Result result;
    result.options = options;
    result.kernelStateDigest = records.front().kernelStateDigest;
    for (std::size_t i = 0; i < records.size(); ++i) {
        Summary s;
        s.name = recordName(i);
        s.label = labelOf(records[i]);
        s.time = sampleOf(records[i].seconds, options);
        // A measure without values stays unset, and againstBoth then yields no contrast for it.
        if (!records[i].cpuSeconds.empty()) {
            s.cpuTime = sampleOf(records[i].cpuSeconds, options);
        }
        if (!records[i].chainUnits.empty()) {
            s.chainUnits = sampleOf(records[i].chainUnits, options);
        }
        result.records.push_back(std::move(s));
    }
    // This reference points into result.records, so nothing may be added to that vector from here
    // on: growth could move its elements.
    const Summary& first = result.records.front();
    for (std::size_t i = 1; i < records.size(); ++i) {
        const Summary& other = result.records[i];
        Versus v;
        v.time = against(first, first.time, other, other.time, Measure::time, options);
        v.cpuTime =
            againstBoth(first, first.cpuTime, other, other.cpuTime, Measure::cpuTime, options);
        v.chainUnits = againstBoth(first, first.chainUnits, other, other.chainUnits,
                                   Measure::chainUnits, options);
        v.differences = differences(records.front(), records[i]);
        result.versus.push_back(std::move(v));
    }
    const bool anyCopies = std::any_of(records.begin(), records.end(),
                                       [](const RecordReader::Record& r) { return r.copies; });
    // Runs over every later record once any record has copies, even for pairs without them, so
    // that copies[i] stays beside versus[i].
    for (std::size_t i = 1; anyCopies && i < records.size(); ++i) {
        result.copies.push_back(copiesAgainst(records.front(), records[i], result.records.front(),
                                              result.records[i], options));
    }
    return result;
}

}  // namespace Comparison
