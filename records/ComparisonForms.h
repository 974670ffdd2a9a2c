// The comparison's forms, one writer a file (ComparisonText, ComparisonJson, ComparisonCsv,
// ComparisonMarkdown), and the pieces they share: how a figure and a text from a record are shown.
// Private to records/: ComparisonReport chooses among them.
#pragma once

#include <locale.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "records/Comparison.h"
#include "records/RecordReader.h"

namespace ComparisonForms {

// How the text form draws: with UTF-8 characters or ASCII, its lines wrapped by the columns
// `locale` gives (one a character when it is (locale_t)0).
struct Look {
    bool utf8 = false;
    locale_t locale = static_cast<locale_t>(0);
};

std::string text(const Comparison::Result& result, const std::vector<RecordReader::Record>& records,
                 const Look& look);
std::string json(const Comparison::Result& result,
                 const std::vector<RecordReader::Record>& records);
std::string csv(const Comparison::Result& result, const std::vector<RecordReader::Record>& records);
std::string markdown(const Comparison::Result& result,
                     const std::vector<RecordReader::Record>& records);

// The most bytes of a build or host value, a label or a warning that are shown: enough for any a
// record the reader takes may hold, so that they are shown whole.
inline constexpr std::size_t wholeValue = RecordReader::maximumDescribedBytes;

// As Platform::ShownText shows it.
std::string shown(std::string_view text, std::size_t longest = wholeValue);
// A build or host value, given as JSON text: a string between its quotes, so that what it starts
// with is seen as the start of a value (a combining mark would join the quote), anything else as
// it is written.
std::string shownDescribed(const std::string& jsonText);

// The measures, in the order the forms show them, and their names.
inline constexpr Comparison::Measure measures[] = {
    Comparison::Measure::time, Comparison::Measure::cpuTime, Comparison::Measure::chainUnits};
const char* measureKey(Comparison::Measure measure);  // "time", "cpuTime", "chainUnits"
const char* measureTitle(Comparison::Measure measure);  // "time", "CPU time", "chain units"
const char* unitOf(Comparison::Measure measure);  // "s", "units"
const Comparison::Sample* sampleOf(const Comparison::Summary& s, Comparison::Measure measure);
const Comparison::Contrast* contrastOf(const Comparison::Versus& v, Comparison::Measure measure);

const char* verdictName(Comparison::Verdict v);  // "faster", "no-difference", ...
std::string levelText(double confidence);  // "95 %"
// A figure of a measure: seconds to four decimals, chain units to four significant digits.
std::string figure(double value, Comparison::Measure measure);
std::string ratioText(double value);
std::string pText(double p);
std::string coverageText(double coverage);
std::string runsText(std::size_t n);
// "0.2301 ± 0.0040" (the ± left out for a single run); "+-" for ± without `utf8`.
std::string meanText(const Comparison::Sample& s, Comparison::Measure measure, bool utf8 = true);
// "B is 1.08 ± 0.03 × faster than A" from the ratio of the means (the faster one's mean in the
// denominator, its spread propagated likewise); "+-" and "x" without `utf8`.
std::string timesText(const Comparison::Contrast& c, const std::string& name,
                      const std::string& first, Comparison::Measure measure, bool utf8 = true);
// "interrupted by SIGINT", or "" for a complete record.
std::string incompleteText(const RecordReader::Record& r);

}  // namespace ComparisonForms
