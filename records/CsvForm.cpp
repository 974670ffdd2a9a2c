// The record for a spreadsheet: a row a run, its fields named as the JSON record's runs name them,
// full doubles, an absent value an empty field.
#include <optional>

#include "records/CopyRecord.h"
#include "records/Figures.h"
#include "records/FormParts.h"
#include "records/Forms.h"
#include "records/RunRecord.h"
#include "records/Schema.h"

namespace RecordForms {

namespace {

namespace Field = RecordSchema::Field;
using Figures::shortest;

// An absent value still takes up its place between two commas, so the row has as many fields as
// the header.
std::string field(const std::optional<double>& value) { return value ? shortest(*value) : ""; }
std::string field(const std::optional<unsigned>& value) {
    return value ? std::to_string(*value) : "";
}

// The order of these names is the order in which csv() and CopyRecord::csvRows write their values;
// a column added or moved here has to be changed in both.
std::string header() {
    std::string line;
    for (const char* name :
         {Field::run, Field::resultText, Field::resultSeconds, Field::monotonicNanoseconds,
          Field::kernelStateDigest, Field::outlier, Field::userCpuSeconds, Field::systemCpuSeconds,
          Field::involuntaryContextSwitches, Field::processorAtStart, Field::processorAtEnd,
          Field::chainNanosecondsPerAdditionBefore, Field::chainNanosecondsPerAdditionAfter,
          Field::chainUnits, Field::onProcessorShare}) {
        line += (line.empty() ? "" : ",") + std::string(name);
    }
    return line + "\n";
}

}  // namespace

// The one copy's runs come first, then the copies' rows, all under one header.
std::string csv(const RunRecord::Record& record) {
    const Summaries s = summarise(record);
    std::string out = header();
    if (record.copies) {
        // The header already ends in a line break, so the extra columns go in just before that
        // last character.
        out.insert(out.size() - 1, CopyRecord::csvColumns(record));
    }
    for (std::size_t i = 0; i < record.runs.size(); ++i) {
        const RunRecord::Run& run = record.runs[i];
        // s.outlier has one flag for each run, under the same index. With copies, the closing ",,"
        // adds empty copy and round fields, making seventeen as in the copies' rows; a run without
        // a copy number is thus one of the one copy's.
        out +=
            std::to_string(i + 1) + "," + run.resultText + "," +
            shortest(RunRecord::resultSeconds(run)) + "," +
            std::to_string(run.monotonicNanoseconds) + "," +
            RunRecord::digestText(run.kernelStateDigest) + "," + (s.outlier[i] ? "true" : "false") +
            "," + shortest(run.userCpuSeconds) + "," + shortest(run.systemCpuSeconds) + "," +
            std::to_string(run.involuntaryContextSwitches) + "," + field(run.processorAtStart) +
            "," + field(run.processorAtEnd) + "," + field(run.chainNanosecondsPerAdditionBefore) +
            "," + field(run.chainNanosecondsPerAdditionAfter) + "," +
            field(RunRecord::chainUnits(run)) + "," + shortest(RunRecord::onProcessorShare(run)) +
            (record.copies ? ",," : "") + "\n";
    }
    // csvRows returns an empty string without copies, so no test is needed here.
    return out + CopyRecord::csvRows(record);
}

}  // namespace RecordForms
