// The comparison in four forms: text for people (with a histogram line per record on a common
// axis), JSON with every figure, CSV with a row per record and measure, and Markdown to paste into
// an issue or a pull request.
#pragma once

#include <locale.h>

#include <string>
#include <vector>

#include "records/Comparison.h"
#include "records/Forms.h"
#include "records/RecordReader.h"

namespace ComparisonReport {

// `records` are those `result` was made from, in the same order. `utf8`: the histogram's and the
// figures' characters (text form only). `locale`: a UTF-8 locale whose character widths the text
// form wraps its lines by, or (locale_t)0 to count one column a character.
std::string render(const Comparison::Result& result,
                   const std::vector<RecordReader::Record>& records, RecordForms::Format format,
                   bool utf8, locale_t locale = static_cast<locale_t>(0));

}  // namespace ComparisonReport
