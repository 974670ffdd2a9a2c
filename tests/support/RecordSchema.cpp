// The record goes through a scratch file; the script reports each problem by its path.
#include "support/RecordSchema.h"

#include <unistd.h>

#include <fstream>

#include "support/Files.h"
#include "support/Tmux.h"

namespace TestSupport {

// Runs a Python validator on JSON text and turns its output and exit status into one string, empty
// when the text is valid. Both public checks share one helper and differ in the schema path; a
// check whose path macro is undefined returns a fixed message instead, which is not empty.
bool canValidateRecords() {
#ifdef VELKRA_SCHEMA_PATH
    return true;
#else
    return false;
#endif
}

namespace {

[[maybe_unused]] std::string schemaProblems(const std::string& json, const char* schema) {
#ifdef VELKRA_SCHEMA_PATH
    static int serial = 0;
    const std::string path = scratchFile("record-" + std::to_string(++serial) + ".json");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // validator opens it.
    std::ofstream(path, std::ios::binary) << json;
    int status = -1;
    const std::string problems =
        runCommand("/usr/bin/python3 " + shellQuote(VELKRA_RECORD_VALIDATOR) + " " +
                       shellQuote(schema) + " " + shellQuote(path) + " 2>&1",
                   &status);
    ::unlink(path.c_str());
    // Without this, a validator that fails silently would return "" and pass for a valid record.
    if (status != 0 && problems.empty()) {
        return "the validator failed with status " + std::to_string(status);
    }
    return status == 0 ? "" : problems;
#else
    (void)json;
    (void)schema;
    return "no schema check in this build";
#endif
}

}  // namespace

std::string recordSchemaProblems(const std::string& json) {
#ifdef VELKRA_SCHEMA_PATH
    return schemaProblems(json, VELKRA_SCHEMA_PATH);
#else
    (void)json;
    return "no schema check in this build";
#endif
}

std::string comparisonSchemaProblems(const std::string& json) {
#ifdef VELKRA_COMPARISON_SCHEMA_PATH
    return schemaProblems(json, VELKRA_COMPARISON_SCHEMA_PATH);
#else
    (void)json;
    return "no schema check in this build";
#endif
}

}  // namespace TestSupport
