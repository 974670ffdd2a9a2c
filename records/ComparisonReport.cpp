// The form is chosen here; each is a writer of its own behind records/ComparisonForms.h.
#include "records/ComparisonReport.h"

#include "records/ComparisonForms.h"

namespace ComparisonReport {

std::string render(const Comparison::Result& result,
                   const std::vector<RecordReader::Record>& records, RecordForms::Format format,
                   bool utf8, locale_t locale) {
    switch (format) {
    case RecordForms::Format::json:
        return ComparisonForms::json(result, records);
    case RecordForms::Format::csv:
        return ComparisonForms::csv(result, records);
    case RecordForms::Format::markdown:
        return ComparisonForms::markdown(result, records);
    case RecordForms::Format::text:
        break;
    }
    return ComparisonForms::text(result, records, {utf8, locale});
}

}  // namespace ComparisonReport
