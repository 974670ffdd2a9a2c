// The forms a record and a comparison are written in: text for people, Markdown for an issue or a
// pull request, JSON and CSV for programs. Each form of the run record is a small writer of its
// own (records/TextForm.cpp, MarkdownForm.cpp, JsonForm.cpp, CsvForm.cpp); RunRecord::render is the
// one place that chooses among them.
#pragma once

#include <string>

namespace RunRecord {
struct Record;
}

namespace RecordForms {

enum class Format { text, json, csv, markdown };

// Every form makes the whole text of the record from the record alone; `utf8` says whether the
// terminal that shows the text form draws UTF-8 (its histogram's characters), decided by the caller.
std::string text(const RunRecord::Record& record, bool utf8);
std::string markdown(const RunRecord::Record& record);
std::string json(const RunRecord::Record& record);
std::string csv(const RunRecord::Record& record);

}  // namespace RecordForms
