// The comparison in four forms: text for people (with a histogram line per record on a common
// axis), JSON with every figure, CSV with a row per record, and a Markdown table to paste into an
// issue or a pull request.
#pragma once

#include <string>
#include <vector>

#include "records/Comparison.h"
#include "records/Forms.h"
#include "records/RecordReader.h"

namespace ComparisonReport {

// `records` are those `result` was made from, in the same order. `utf8`: the histogram's
// characters (text form only).
std::string render(const Comparison::Result& result,
                   const std::vector<RecordReader::Record>& records, RecordForms::Format format,
                   bool utf8);

}  // namespace ComparisonReport
