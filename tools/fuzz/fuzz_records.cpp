// libFuzzer harness: the record reader of `velkra compare` on fuzzer-made files. A file it
// accepts is compared with itself and with a copy whose times are halved, in every form, so
// that the statistics and the reports meet whatever the reader lets through. Anything but a
// clean refusal or a comparison (a crash, a sanitizer report, a hang) is a fault.
//
//   cmake --preset fuzz -B build-fuzz-<name> && cmake --build build-fuzz-<name> --target velkra_fuzz_records
//   build-fuzz-<name>/tools/fuzz/velkra_fuzz_records -max_total_time=60 <corpus> tools/fuzz/records
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "records/Comparison.h"
#include "records/ComparisonReport.h"
#include "records/RecordReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RecordReader::Outcome outcome = RecordReader::readText(text, "fuzz.json");
    if (!outcome.record) {
        if (outcome.problem.empty()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    std::vector<RecordReader::Record> records{*outcome.record, *outcome.record};
    for (double& s : records[1].seconds) {
        s /= 2;
    }
    const Comparison::Result result = Comparison::compare(records);
    for (const auto format : {RecordForms::Format::text, RecordForms::Format::json,
                              RecordForms::Format::csv, RecordForms::Format::markdown}) {
        if (ComparisonReport::render(result, records, format, format == RecordForms::Format::text)
                .empty()) {
            std::abort();
        }
    }
    return 0;
}
