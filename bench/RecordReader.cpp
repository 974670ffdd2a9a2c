// The record is read in two steps: a SAX pass that builds the document under the reader's limits
// (leaving out every field of a run but its monotonic time, so that a record of many runs costs
// little memory) and refuses duplicate keys, then a check of the fields compare uses.
#include "bench/RecordReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/ShownText.h"

namespace RecordReader {

namespace {

using Json = nlohmann::ordered_json;

// A text from the record as a message shows it, at most `longest` bytes of it.
std::string shown(std::string_view text, std::size_t longest = 60) {
    return Platform::ShownText::of(text, longest);
}

// The line and the column (both from 1) of the last of the `consumed` bytes of `text`: the byte at
// which the parser found the error.
std::pair<std::size_t, std::size_t> lineAndColumn(std::string_view text, std::size_t consumed) {
    const std::size_t at = std::min(consumed, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i + 1 < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, at > lineStart ? at - lineStart : 1};
}

// The parser's message without its own prefixes ("[json.exception.parse_error.101] parse error at
// line 1, column 2: "), which the reader replaces by its own position.
std::string parserMessage(const std::string& what) {
    std::string message = what;
    if (message.starts_with("[json.exception.")) {
        const auto end = message.find("] ");
        message = end == std::string::npos ? message : message.substr(end + 2);
    }
    if (message.starts_with("parse error")) {
        const auto colon = message.find(": ");
        message = colon == std::string::npos ? message : message.substr(colon + 2);
    }
    return message;
}

// Builds the document from the parser's events. A container is kept unless it lies inside a run
// of the runs array under a key other than monotonicNanoseconds; what is not kept is still
// parsed, counted and checked for duplicate keys.
class Builder {
public:
    explicit Builder(std::string_view text) : text_(text) {}

    Json root;
    std::string problem;

    bool null() { return value(Json(nullptr)); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return value(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return value(Json(v)); }
    bool string(Json::string_t& v) { return value(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) { return open(Json::object(), true); }
    bool start_array(std::size_t) { return open(Json::array(), false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& name) {
        Frame& frame = frames_.back();
        if (!frame.keys.insert(name).second) {
            return fail("duplicate key \"" + shown(name) + "\" in " + path());
        }
        frame.key = name;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) {
        const auto [line, column] = lineAndColumn(text_, position);
        problem = "not JSON: line " + std::to_string(line) + ", column " + std::to_string(column) +
                  ": " + shown(parserMessage(error.what()), 160);
        return false;
    }

private:
    enum class Role { other, runs, run };

    struct Frame {
        Json* container;  // null when the container is not kept
        Role role;
        bool object;
        std::set<std::string> keys;
        std::string key;
        std::size_t index = 0;
    };

    bool fail(std::string what) {
        problem = std::move(what);
        return false;
    }

    bool counted() {
        if (++values_ > maximumValues) {
            return fail("more than " + std::to_string(maximumValues) + " values");
        }
        return true;
    }

    // Where the next value goes: its place in the document (null when it is not kept) and its role.
    std::pair<Json*, Role> place(const Json& value) {
        if (frames_.empty()) {
            root = value;
            return {&root, Role::other};
        }
        Frame& parent = frames_.back();
        Role role = Role::other;
        bool kept = parent.container != nullptr;
        if (parent.role == Role::run) {
            kept = kept && parent.key == "monotonicNanoseconds";
        }
        if (frames_.size() == 1 && parent.object && parent.key == "runs" && value.is_array()) {
            role = Role::runs;
        } else if (parent.role == Role::runs) {
            role = Role::run;
        }
        Json* placed = nullptr;
        if (kept && parent.object) {
            placed = &((*parent.container)[parent.key] = value);
        } else if (kept) {
            parent.container->push_back(value);
            placed = &parent.container->back();
        }
        ++parent.index;
        return {placed, role};
    }

    bool value(Json v) {
        if (!counted()) {
            return false;
        }
        place(v);
        return true;
    }

    bool open(Json empty, bool object) {
        if (!counted()) {
            return false;
        }
        if (frames_.size() >= maximumDepth) {
            return fail("nested deeper than " + std::to_string(maximumDepth) + " levels, in " +
                        path());
        }
        const auto [placed, role] = place(empty);
        frames_.push_back({placed, role, object, {}, {}, 0});
        return true;
    }

    bool close() {
        frames_.pop_back();
        return true;
    }

    // The container the parser is in, as a path of keys and indices ("runs[2]").
    std::string path() const {
        std::string p;
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            const Frame& frame = frames_[i];
            p += frame.object ? (p.empty() ? "" : ".") + shown(frame.key)
                              : "[" + std::to_string(frame.index - 1) + "]";
        }
        return p.empty() ? std::string("the top level") : p;
    }

    std::string_view text_;
    std::vector<Frame> frames_;
    std::size_t values_ = 0;
};

// The field checks: each refusal names the field and says what belongs there.
struct Refusal {
    std::string what;
};

const char* typeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a true or false";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    default:
        return "a value";
    }
}

const Json& member(const Json& object, const char* key, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end()) {
        throw Refusal{"no field " + where};
    }
    return *found;
}

std::string stringField(const Json& object, const char* key, const std::string& where) {
    const Json& j = member(object, key, where);
    if (!j.is_string()) {
        throw Refusal{std::string(typeName(j)) + " where " + where + " needs a string"};
    }
    return j.get<std::string>();
}

const Json& objectField(const Json& object, const char* key, const std::string& where) {
    const Json& j = member(object, key, where);
    if (!j.is_object()) {
        throw Refusal{std::string(typeName(j)) + " where " + where + " needs an object"};
    }
    return j;
}

double runSeconds(const Json& run, std::size_t index) {
    const std::string where = "runs[" + std::to_string(index) + "].monotonicNanoseconds";
    if (!run.is_object()) {
        throw Refusal{std::string(typeName(run)) + " where runs[" + std::to_string(index) +
                      "] needs an object"};
    }
    const Json& j = member(run, "monotonicNanoseconds", where);
    if (j.is_number_integer() && !j.is_number_unsigned()) {
        throw Refusal{"a negative time in " + where};
    }
    if (j.is_number_float()) {
        throw Refusal{"a number that is not a whole number of nanoseconds in " + where};
    }
    if (!j.is_number_unsigned()) {
        throw Refusal{std::string(typeName(j)) + " where " + where + " needs a number"};
    }
    const auto nanoseconds = j.get<std::uint64_t>();
    if (nanoseconds == 0) {
        throw Refusal{"a time of zero in " + where};
    }
    return static_cast<double>(nanoseconds) / 1e9;
}

// The leaves of build or host: scalars and arrays of scalars as one value each, objects and arrays
// of objects by their members.
void describe(const Json& j, const std::string& path,
              std::vector<std::pair<std::string, std::string>>& out) {
    const bool scalarArray = j.is_array() && std::none_of(j.begin(), j.end(), [](const Json& e) {
                                 return e.is_structured();
                             });
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            describe(value, path + "." + key, out);
        }
    } else if (j.is_array() && !scalarArray) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            describe(j[i], path + "[" + std::to_string(i) + "]", out);
        }
    } else {
        out.emplace_back(path, j.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

Record check(const Json& j, const std::string& file) {
    if (!j.is_object()) {
        throw Refusal{"not a velkra record: " + std::string(typeName(j)) +
                      " where a record is an object"};
    }
    const auto program = j.find("program");
    if (program == j.end() || !program->is_object() || !program->contains("name") ||
        (*program)["name"] != "velkra") {
        throw Refusal{"not a velkra record (it has no program.name \"velkra\")"};
    }
    Record r;
    r.file = file;
    if (const auto version = j.find("schemaVersion"); version != j.end()) {
        if (!version->is_number_unsigned()) {
            throw Refusal{std::string(typeName(*version)) +
                          " where schemaVersion needs a whole number"};
        }
        const auto v = version->get<std::uint64_t>();
        if (v > knownSchemaVersion) {
            throw Refusal{"schema version " + std::to_string(v) +
                          " is newer than this program reads (" +
                          std::to_string(knownSchemaVersion) + " and older)"};
        }
        r.schemaVersion = static_cast<int>(v);
    }
    r.version = stringField(*program, "version", "program.version");
    const Json& build = objectField(j, "build", "build");
    const Json& host = objectField(j, "host", "host");
    r.started = stringField(j, "started", "started");
    r.kernelStateDigest = stringField(j, "kernelStateDigest", "kernelStateDigest");
    if (r.kernelStateDigest.size() != 16 ||
        r.kernelStateDigest.find_first_not_of("0123456789abcdef") != std::string::npos) {
        throw Refusal{"kernelStateDigest \"" + shown(r.kernelStateDigest) +
                      "\" is not 16 hexadecimal digits"};
    }
    const Json& runs = member(j, "runs", "runs");
    if (!runs.is_array()) {
        throw Refusal{std::string(typeName(runs)) + " where runs needs an array"};
    }
    if (runs.empty()) {
        throw Refusal{"no runs"};
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        r.seconds.push_back(runSeconds(runs[i], i));
    }
    if (const auto label = j.find("label"); label != j.end() && !label->is_null()) {
        if (!label->is_string()) {
            throw Refusal{std::string(typeName(*label)) + " where label needs a string or null"};
        }
        r.label = label->get<std::string>();
    }
    if (const auto complete = j.find("complete"); complete != j.end()) {
        if (!complete->is_boolean()) {
            throw Refusal{std::string(typeName(*complete)) + " where complete needs true or false"};
        }
        r.complete = complete->get<bool>();
    }
    if (const auto by = j.find("interruptedBy"); by != j.end() && by->is_string()) {
        r.interruptedBy = by->get<std::string>();
    }
    if (const auto warnings = j.find("warnings"); warnings != j.end()) {
        if (!warnings->is_array()) {
            throw Refusal{std::string(typeName(*warnings)) + " where warnings needs an array"};
        }
        for (std::size_t i = 0; i < warnings->size(); ++i) {
            const Json& w = (*warnings)[i];
            const std::string where = "warnings[" + std::to_string(i) + "]";
            if (!w.is_object()) {
                throw Refusal{std::string(typeName(w)) + " where " + where + " needs an object"};
            }
            r.warnings.push_back({stringField(w, "code", where + ".code"),
                                  stringField(w, "message", where + ".message")});
        }
    }
    describe(build, "build", r.described);
    describe(host, "host", r.described);
    return r;
}

}  // namespace

Outcome readText(std::string_view text, const std::string& file) {
    Builder builder(text);
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    if (!parsed) {
        return {std::nullopt, builder.problem.empty() ? "not JSON" : builder.problem};
    }
    try {
        return {check(builder.root, file), {}};
    } catch (const Refusal& refusal) {
        return {std::nullopt, refusal.what};
    }
}

Outcome readFile(const std::string& path) {
    const auto failed = [](const char* what) {
        return Outcome{std::nullopt, std::string(what) + ": " + std::strerror(errno)};
    };
    // O_NONBLOCK: opening a named pipe without a writer must not hang; it is cleared for reading.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return failed("cannot open it");
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return failed("cannot read it");
    }
    if (S_ISDIR(status.st_mode)) {
        return {std::nullopt, "a directory, not a record"};
    }
    const std::string limit = "larger than the " + std::to_string(maximumBytes / (1024 * 1024)) +
                              " MiB a record may take";
    if (S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) > maximumBytes) {
        return {std::nullopt, limit};
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    // A pipe or a device says no size: read at most one byte past the limit. A file's own size is
    // reserved at once, so that the text is not copied as it grows.
    std::string text;
    if (S_ISREG(status.st_mode)) {
        text.reserve(static_cast<std::size_t>(status.st_size) + 1);
    }
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return failed("cannot read it");
        }
        if (got == 0) {
            break;
        }
        text.append(chunk, static_cast<std::size_t>(got));
        if (text.size() > maximumBytes) {
            return {std::nullopt, limit};
        }
    }
    return readText(text, path);
}

}  // namespace RecordReader
