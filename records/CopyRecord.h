// The rounds of copies in the record's four forms: the "copies" object of the JSON record, the
// copies' rows of the CSV, and the lines of text and Markdown beside the one copy's figures.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/CopyFigures.h"
#include "records/RunRecord.h"

namespace CopyRecord {

// The one copy's counted runs in seconds, as the figures take them.
std::vector<double> oneCopySeconds(const RunRecord::Record& record);

// The figures, when there is a counted round and a counted run of the one copy.
std::optional<CopyFigures::Figures> figuresOf(const RunRecord::Record& record);

// The warnings of the rounds (none without copies).
std::vector<RunRecord::Warning> warnings(const RunRecord::Record& record);

// The "copies" member: null without copies.
nlohmann::ordered_json json(const RunRecord::Record& record);

// The columns the CSV header gains with copies (",copy,round"), and the rows of the copies' runs
// (one a copy a round; `run` is then the round). Empty without copies.
std::string csvColumns(const RunRecord::Record& record);
std::string csvRows(const RunRecord::Record& record);

// The lines of text and of Markdown: the copies, the rounds, throughput, scaling, the spread and
// the failure. Empty without copies.
std::string textLines(const RunRecord::Record& record);
std::string markdownLines(const RunRecord::Record& record);

// "copy 3 on processor 7".
std::string copyName(unsigned copy, unsigned processor);

}  // namespace CopyRecord
