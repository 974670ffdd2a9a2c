// Reading a results record made by `velkra --runs N --format json`, for `velkra compare`. A record
// may come from anyone's machine, so it is read as untrusted input, in time linear in its size: a
// file larger than maximumBytes is refused before it is read whole, the JSON is parsed under a
// depth and a value limit with duplicate keys refused, and the fields compare uses are checked for
// their type and range. The runs' CPU times and chain units are read where they are given. Every
// other field is optional and never read, except that build.* and host.* are kept as text to list
// the ones that differ between records.
//
// Schema versions: a record of version 1 carries "schemaVersion": 1. A record without the field
// was made by a release before versions were numbered and is read as version 0: it has no label,
// no warnings and is complete. A version above RecordSchema::version is refused.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/RecordFile.h"
#include "records/Schema.h"

namespace RecordReader {

// A record of 10,000 runs with every field of version 1 takes about 7 MiB.
inline constexpr std::size_t maximumBytes = 32 * 1024 * 1024;
// Records nest four levels deep; anything past this is not a record.
inline constexpr std::size_t maximumDepth = 16;
// Every number, string, literal, array and object counts: a record of 10,000 runs has about
// 300,000. The limit bounds the memory a hostile file can make the reader take.
inline constexpr std::size_t maximumValues = 2'000'000;
// build.* and host.* are kept as one path and one value a leaf, so a long key above many leaves
// is repeated in each: the paths and values together may take at most this (a record's own take a
// few KiB).
inline constexpr std::size_t maximumDescribedBytes = 2 * maximumBytes;

using Warning = RecordSchema::Warning;

// A record's rounds of copies (--copies): the copies, and each complete round's time (its
// slowest copy's), in order.
struct Copies {
    std::size_t count = 0;
    std::vector<double> roundSeconds;
};

struct Record {
    std::string file;  // as named on the command line
    int schemaVersion = 0;
    std::optional<std::string> label;
    std::string version;  // program.version
    std::string started;
    std::string kernelStateDigest;
    std::vector<double> seconds;  // the runs' monotonic times, in the record's order
    // The runs' CPU times (user + system) in seconds and their chain units, in the same order;
    // empty unless every run has one above zero.
    std::vector<double> cpuSeconds;
    std::vector<double> chainUnits;
    std::vector<Warning> warnings;
    bool complete = true;
    std::optional<std::string> interruptedBy;
    // build.* and host.*, each leaf as a path ("host.cpu", "host.processorsUsed[0].governor") and
    // its value as compact JSON text, in the record's order.
    std::vector<std::pair<std::string, std::string>> described;
    std::optional<Copies> copies;
};

// A record, or what is wrong with it in one line (without the file's name).
struct Outcome {
    std::optional<Record> record;
    std::string problem;
    // Which file it came from, so that the same file named twice can be told: known once the file
    // was opened.
    std::optional<Platform::RecordFile::Identity> identity;
};

// Reads and checks the record in the regular file `path`, or on standard input when `path` is
// "-" (which may be a pipe). A named pipe, a device or a directory is refused without waiting.
Outcome readFile(const std::string& path);

// Checks the record whose whole text is `text`; `file` is only stored.
Outcome readText(std::string_view text, const std::string& file);

}  // namespace RecordReader
