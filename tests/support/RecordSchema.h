// A results record held against the published schema (doc/result.schema.json), and a comparison
// against its own (doc/comparison.schema.json), by Debian's own
// python3 and its jsonschema, which is not always the first python3 on PATH.
#pragma once

#include <string>

namespace TestSupport {

// Whether this build can run the check: native builds only (a cross build's tests run under an
// emulator, on machines that may lack the Python package).
bool canValidateRecords();

// The problems the schema finds in the JSON text, one a line; "" for a valid record.
std::string recordSchemaProblems(const std::string& json);

// The same for what `velkra compare --format json` writes, against doc/comparison.schema.json.
std::string comparisonSchemaProblems(const std::string& json);

}  // namespace TestSupport
