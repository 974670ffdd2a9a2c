// What the comparison's forms share: figures printed one way in every form, and every text from a
// record shown through the one escaper.
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/ShownText.h"
#include "records/ComparisonForms.h"
#include "records/Figures.h"

namespace ComparisonForms {

using Comparison::Measure;
using Figures::printed;

std::string shown(std::string_view text, std::size_t longest) {
    return Platform::ShownText::of(text, longest);
}

std::string shownDescribed(const std::string& jsonText) {
    // The false turns exceptions off: text that is not JSON gives a discarded value, which is no
    // string, and so falls through to be shown as it stands.
    const auto value = nlohmann::json::parse(jsonText, nullptr, false);
    if (value.is_string()) {
        // Decoded first and then escaped by shown, so the text is not escaped by JSON's rules and
        // shown's together. The quotes are put back to tell the string "1" from the number 1.
        return "\"" + shown(value.get<std::string>()) + "\"";
    }
    return shown(jsonText);
}

// Names a measure's section in the JSON, so changing a word here changes what programs read. A
// measure without a case of its own would come out as "time" and overwrite that section.
const char* measureKey(Measure measure) {
    switch (measure) {
    case Measure::cpuTime:
        return "cpuTime";
    case Measure::chainUnits:
        return "chainUnits";
    case Measure::time:
        break;
    }
    return "time";
}

const char* measureTitle(Measure measure) {
    switch (measure) {
    case Measure::cpuTime:
        return "CPU time";
    case Measure::chainUnits:
        return "chain units";
    case Measure::time:
        break;
    }
    return "time";
}

const char* unitOf(Measure measure) { return measure == Measure::chainUnits ? "units" : "s"; }

// Null when the record lacks the measure; time is always there. The pointer leads into s and lives
// no longer than s does.
const Comparison::Sample* sampleOf(const Comparison::Summary& s, Measure measure) {
    switch (measure) {
    case Measure::cpuTime:
        return s.cpuTime ? &*s.cpuTime : nullptr;
    case Measure::chainUnits:
        return s.chainUnits ? &*s.chainUnits : nullptr;
    case Measure::time:
        break;
    }
    return &s.time;
}

// The counterpart of sampleOf for a comparison, with the same rules: null where the measure was
// not compared, never null for time, and valid as long as v.
const Comparison::Contrast* contrastOf(const Comparison::Versus& v, Measure measure) {
    switch (measure) {
    case Measure::cpuTime:
        return v.cpuTime ? &*v.cpuTime : nullptr;
    case Measure::chainUnits:
        return v.chainUnits ? &*v.chainUnits : nullptr;
    case Measure::time:
        break;
    }
    return &v.time;
}

// Fixed words for programs, apart from the sentence in verdictText that people read.
const char* verdictName(Comparison::Verdict v) {
    switch (v) {
    case Comparison::Verdict::faster:
        return "faster";
    case Comparison::Verdict::slower:
        return "slower";
    case Comparison::Verdict::tooFewRuns:
        return "too-few-runs";
    case Comparison::Verdict::noDifference:
        break;
    }
    return "no-difference";
}

std::string levelText(double confidence) { return printed("%.10g", confidence * 100) + " %"; }

// Times get four decimals, chain units four significant digits. From 10000 units up that turns to
// exponent form: 12345.6 prints as 1.235e+04.
std::string figure(double value, Measure measure) {
    return measure == Measure::chainUnits ? printed("%.4g", value) : printed("%.4f", value);
}

std::string ratioText(double value) { return printed("%.4f", value); }

// Four decimals would print a small p as 0.0000, so below 0.0001 it changes form: 0.00003 gives
// 3.00e-05.
std::string pText(double p) { return p < 0.0001 ? printed("%.2e", p) : printed("%.4f", p); }

std::string coverageText(double coverage) { return printed("%.2f %%", coverage * 100); }

std::string runsText(std::size_t n) { return std::to_string(n) + (n == 1 ? " run" : " runs"); }

// Without a standard deviation the mean stands alone. The unit is left to the caller.
std::string meanText(const Comparison::Sample& s, Measure measure, bool utf8) {
    if (!s.standardDeviation) {
        return figure(s.mean, measure);
    }
    return figure(s.mean, measure) + (utf8 ? " ± " : " +- ") +
           figure(*s.standardDeviation, measure);
}

std::string timesText(const Comparison::Contrast& c, const std::string& name,
                      const std::string& first, Measure measure, bool utf8) {
    const double r = c.meanRatio.ratio;
    // Equal means count as less, so a ratio of 1 reads "1.00 × faster". The ratio must be above
    // zero, as it is divided by below.
    const bool less = r <= 1;
    // 1 / r has the same relative spread as r.
    const double times = less ? 1 / r : r;
    // The absolute spread must shrink or grow with the figure. For a ratio of 0.8 with spread
    // 0.04, times is 1.25 and the spread 0.04 / 0.64 = 0.0625, in both cases 5 % of the figure; it
    // prints as 1.25 ± 0.06.
    const double spread = less ? c.meanRatio.spread / (r * r) : c.meanRatio.spread;
    const char* word = measure == Measure::cpuTime ? (less ? "less CPU time" : "more CPU time")
                                                   : (less ? "faster" : "slower");
    return name + (measure == Measure::cpuTime ? " takes " : " is ") + printed("%.2f", times) +
           (utf8 ? " ± " : " +- ") + printed("%.2f", spread) + (utf8 ? " × " : " x ") + word +
           " than " + first + (measure == Measure::chainUnits ? " in chain units" : "");
}

// Empty means complete, and the callers test for that before writing a line. The text is already
// escaped, so it must not go through shown again.
std::string incompleteText(const RecordReader::Record& r) {
    if (r.complete) {
        return {};
    }
    return "interrupted" + (r.interruptedBy ? " by " + shown(*r.interruptedBy, 40) : "");
}

}  // namespace ComparisonForms
