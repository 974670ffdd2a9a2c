// The record is read in two steps, each linear in its size: a SAX pass that builds the document
// of the fields compare checks under the reader's limits (leaving out every field of a run but its
// monotonic time, so that a record of many runs costs little memory), lists build and host as it
// goes and refuses duplicate keys, then a check of the fields compare uses.
#include "records/RecordReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/RecordFile.h"
#include "platform/ShownText.h"

namespace RecordReader {

namespace {

using Json = nlohmann::json;
namespace Field = RecordSchema::Field;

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

// The keys of one object, for refusing a repeated one: the first few are looked through, the rest
// kept in order, so that a wide object costs its width times a logarithm. (No hash: a hostile
// record could choose keys of one hash.)
class KeySet {
public:
    bool insert(const std::string& key) {
        if (std::find(few_.begin(), few_.end(), key) != few_.end()) {
            return false;
        }
        if (few_.size() < fewest) {
            few_.push_back(key);
            return true;
        }
        return many_.insert(key).second;
    }

    void clear() {
        few_.clear();
        many_.clear();
    }

private:
    static constexpr std::size_t fewest = 8;
    std::vector<std::string> few_;
    std::set<std::string> many_;
};

using Described = std::vector<std::pair<std::string, std::string>>;

// Builds the document from the parser's events, keeping what the checks read: the top level's
// own fields, and in each run of the runs array only its monotonicNanoseconds. What is not kept
// is still parsed, counted and checked for duplicate keys. build and host are kept as empty
// containers of their type, and their leaves listed as they come, each with its path: scalars and
// arrays of scalars as one value each, objects and arrays holding a container by their members.
// Objects are maps, so that no member is placed in more than logarithmic time.
class Builder {
public:
    explicit Builder(std::string_view text) : text_(text) {}

    Json root;
    Described build;
    Described host;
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
        Frame& frame = frames_[depth_ - 1];
        if (!frame.keys.insert(name)) {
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
    enum class Role { other, runs, run, described, copies, copyRounds, copyRound };

    struct Frame {
        Json* container = nullptr;  // null when the container is not kept
        Role role = Role::other;
        bool object = false;
        KeySet keys;
        std::string key;
        std::size_t index = 0;
        // Of a container in build or host: its path, the list its leaves go to, and for an array
        // whether it has held a container, and until it does the text of each of its values.
        std::string path;
        Described* leaves = nullptr;
        bool structured = false;
        std::vector<std::string> scalars;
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

    // Every path and value listed is charged, before it is made: a long key above many members
    // would otherwise be copied into every member's path.
    bool charged(std::size_t bytes) {
        if (bytes > describedLeft_) {
            return fail("build and host take more than " +
                        std::to_string(maximumDescribedBytes / (1024 * 1024)) +
                        " MiB with every field named by its whole path");
        }
        describedLeft_ -= bytes;
        return true;
    }

    // The path of the parent's next member or element.
    static std::string pathIn(const Frame& parent) {
        return parent.object ? parent.path + "." + parent.key
                             : parent.path + "[" + std::to_string(parent.index) + "]";
    }

    bool listed(Frame& parent, std::string path, std::string text) {
        if (!charged(path.size() + text.size())) {
            return false;
        }
        parent.leaves->emplace_back(std::move(path), std::move(text));
        return true;
    }

    static std::string text(const Json& value) {
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    // A scalar in build or host: a leaf of its own, or a value of an array that may yet turn out
    // to hold only scalars.
    bool describedScalar(Frame& parent, const Json& value) {
        if (!parent.object && !parent.structured) {
            if (!charged(parent.scalars.empty() ? 2 : 1)) {
                return false;
            }
            parent.scalars.push_back(text(value));
            return charged(parent.scalars.back().size());
        }
        return listed(parent, pathIn(parent), text(value));
    }

    // A container opens in the array `parent`: its scalars so far become leaves of their own.
    bool structuredNow(Frame& parent) {
        parent.structured = true;
        for (std::size_t i = 0; i < parent.scalars.size(); ++i) {
            std::string path = parent.path + "[" + std::to_string(i) + "]";
            if (!listed(parent, std::move(path), std::move(parent.scalars[i]))) {
                return false;
            }
        }
        parent.scalars.clear();
        return true;
    }

    // Where the next value goes: its place in the document (null when it is not kept) and its role.
    std::pair<Json*, Role> place(Json&& value) {
        if (depth_ == 0) {
            root = std::move(value);
            return {&root, Role::other};
        }
        Frame& parent = frames_[depth_ - 1];
        Role role = Role::other;
        bool kept = parent.container != nullptr;
        if (parent.role == Role::run) {
            kept =
                kept &&
                (parent.key == Field::monotonicNanoseconds || parent.key == Field::userCpuSeconds ||
                 parent.key == Field::systemCpuSeconds || parent.key == Field::chainUnits);
        } else if (parent.role == Role::copies) {
            kept = kept && (parent.key == Field::processors || parent.key == Field::rounds);
        } else if (parent.role == Role::copyRound) {
            kept = kept && parent.key == Field::monotonicSeconds;
        }
        if (depth_ == 1) {
            kept = kept && parent.object && isCheckedField(parent.key);
            if (parent.key == Field::runs && value.is_array()) {
                role = Role::runs;
            } else if ((parent.key == Field::build || parent.key == Field::host) &&
                       value.is_structured()) {
                role = Role::described;
            } else if (parent.key == Field::copies && value.is_object()) {
                role = Role::copies;
            }
        } else if (parent.role == Role::runs) {
            role = Role::run;
        } else if (parent.role == Role::copies && parent.key == Field::rounds && value.is_array()) {
            role = Role::copyRounds;
        } else if (parent.role == Role::copyRounds) {
            role = Role::copyRound;
        }
        Json* placed = nullptr;
        if (kept && parent.object) {
            // The key set has refused a repeated key already.
            placed = &parent.container->get_ref<Json::object_t&>()
                          .emplace(parent.key, std::move(value))
                          .first->second;
        } else if (kept) {
            parent.container->push_back(std::move(value));
            placed = &parent.container->back();
        }
        ++parent.index;
        return {placed, role};
    }

    static bool isCheckedField(const std::string& key) {
        static constexpr std::string_view fields[] = {
            Field::schemaVersion, Field::label,         Field::program,           Field::build,
            Field::host,          Field::started,       Field::kernelStateDigest, Field::runs,
            Field::complete,      Field::interruptedBy, Field::warnings,          Field::copies};
        return std::find(std::begin(fields), std::end(fields), key) != std::end(fields);
    }

    bool value(Json v) {
        if (!counted()) {
            return false;
        }
        if (depth_ > 0 && frames_[depth_ - 1].role == Role::described) {
            Frame& parent = frames_[depth_ - 1];
            const bool ok = describedScalar(parent, v);
            ++parent.index;
            return ok;
        }
        place(std::move(v));
        return true;
    }

    bool open(Json empty, bool object) {
        if (!counted()) {
            return false;
        }
        if (depth_ >= maximumDepth) {
            return fail("nested deeper than " + std::to_string(maximumDepth) + " levels, in " +
                        path());
        }
        std::string described;
        Described* leaves = nullptr;
        Json* placed = nullptr;
        Role role = Role::described;
        if (depth_ > 0 && frames_[depth_ - 1].role == Role::described) {
            Frame& parent = frames_[depth_ - 1];
            if (!parent.object && !parent.structured && !structuredNow(parent)) {
                return false;
            }
            described = pathIn(parent);
            if (!charged(described.size())) {
                return false;
            }
            leaves = parent.leaves;
            ++parent.index;
        } else {
            const bool top = depth_ == 1;
            const std::string key = top ? frames_[0].key : std::string();
            std::tie(placed, role) = place(std::move(empty));
            if (role == Role::described) {
                described = key;
                leaves = key == Field::build ? &build : &host;
                placed = nullptr;  // kept as it is, empty
            }
        }
        if (depth_ == frames_.size()) {
            frames_.emplace_back();
        }
        Frame& frame = frames_[depth_++];
        frame.container = placed;
        frame.role = role;
        frame.object = object;
        frame.keys.clear();
        frame.key.clear();
        frame.index = 0;
        frame.path = std::move(described);
        frame.leaves = leaves;
        frame.structured = false;
        frame.scalars.clear();
        return true;
    }

    bool close() {
        Frame& frame = frames_[--depth_];
        if (frame.role != Role::described || frame.object || frame.structured) {
            return true;
        }
        std::string values = "[";
        for (std::size_t i = 0; i < frame.scalars.size(); ++i) {
            values += (i == 0 ? "" : ",") + frame.scalars[i];
        }
        values += "]";
        frame.leaves->emplace_back(std::move(frame.path), std::move(values));
        return true;
    }

    // The container the parser is in, as a path of keys and indices ("runs[2]").
    std::string path() const {
        std::string p;
        for (std::size_t i = 0; i + 1 < depth_; ++i) {
            const Frame& frame = frames_[i];
            p += frame.object ? (p.empty() ? "" : ".") + shown(frame.key)
                              : "[" + std::to_string(frame.index - 1) + "]";
        }
        return p.empty() ? std::string("the top level") : p;
    }

    std::string_view text_;
    // The containers the parser is in, outermost first: the first depth_ of frames_, which are
    // kept for the next containers as deep, so that opening one allocates little.
    std::vector<Frame> frames_;
    std::size_t depth_ = 0;
    std::size_t values_ = 0;
    std::size_t describedLeft_ = maximumDescribedBytes;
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
    const Json& j = member(run, Field::monotonicNanoseconds, where);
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

// The copies' part compare reads: how many copies, and each round's time.
std::optional<Copies> copiesOf(const Json& j) {
    const auto found = j.find(Field::copies);
    if (found == j.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_object()) {
        throw Refusal{std::string(typeName(*found)) + " where copies needs an object or null"};
    }
    const Json& processors = member(*found, Field::processors, "copies.processors");
    if (!processors.is_array() || processors.empty()) {
        throw Refusal{"copies.processors is not a list of processors"};
    }
    const Json& rounds = member(*found, Field::rounds, "copies.rounds");
    if (!rounds.is_array()) {
        throw Refusal{std::string(typeName(rounds)) + " where copies.rounds needs an array"};
    }
    Copies c;
    c.count = processors.size();
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        const std::string where = "copies.rounds[" + std::to_string(i) + "].monotonicSeconds";
        if (!rounds[i].is_object()) {
            throw Refusal{std::string(typeName(rounds[i])) + " where copies.rounds[" +
                          std::to_string(i) + "] needs an object"};
        }
        const Json& seconds = member(rounds[i], Field::monotonicSeconds, where);
        if (!seconds.is_number() || !(seconds.get<double>() > 0) ||
            !std::isfinite(seconds.get<double>())) {
            throw Refusal{"a time that is not a positive number of seconds in " + where};
        }
        c.roundSeconds.push_back(seconds.get<double>());
    }
    return c;
}

// A run's optional figure: none when it is absent or null, else a finite number of at least 0.
std::optional<double> runFigure(const Json& run, const char* key, std::size_t index) {
    const auto found = run.find(key);
    if (found == run.end() || found->is_null()) {
        return std::nullopt;
    }
    const std::string where = "runs[" + std::to_string(index) + "]." + key;
    if (!found->is_number()) {
        throw Refusal{std::string(typeName(*found)) + " where " + where + " needs a number"};
    }
    const double v = found->get<double>();
    if (!std::isfinite(v) || v < 0) {
        throw Refusal{"a negative or endless number in " + where};
    }
    return v;
}

// The CPU times and chain units of the runs, each kept only when every run has a positive one:
// a ratio needs them all.
void readRunFigures(const Json& runs, Record& r) {
    bool everyCpu = true;
    bool everyChain = true;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::optional<double> user = runFigure(runs[i], Field::userCpuSeconds, i);
        const std::optional<double> system = runFigure(runs[i], Field::systemCpuSeconds, i);
        const std::optional<double> chain = runFigure(runs[i], Field::chainUnits, i);
        everyCpu = everyCpu && user && system && *user + *system > 0;
        everyChain = everyChain && chain && *chain > 0;
        if (everyCpu) {
            r.cpuSeconds.push_back(*user + *system);
        }
        if (everyChain) {
            r.chainUnits.push_back(*chain);
        }
    }
    if (!everyCpu) {
        r.cpuSeconds.clear();
    }
    if (!everyChain) {
        r.chainUnits.clear();
    }
}

Record check(const Json& j, Builder& builder, const std::string& file) {
    if (!j.is_object()) {
        throw Refusal{"not a velkra record: " + std::string(typeName(j)) +
                      " where a record is an object"};
    }
    const auto program = j.find(Field::program);
    if (program == j.end() || !program->is_object() || !program->contains(Field::name) ||
        (*program)[Field::name] != RecordSchema::programName) {
        throw Refusal{"not a velkra record (it has no program.name \"velkra\")"};
    }
    Record r;
    r.file = file;
    if (const auto version = j.find(Field::schemaVersion); version != j.end()) {
        if (!version->is_number_unsigned()) {
            throw Refusal{std::string(typeName(*version)) +
                          " where schemaVersion needs a whole number"};
        }
        const auto v = version->get<std::uint64_t>();
        if (v > RecordSchema::version) {
            throw Refusal{"schema version " + std::to_string(v) +
                          " is newer than this program reads (" +
                          std::to_string(RecordSchema::version) + " and older)"};
        }
        r.schemaVersion = static_cast<int>(v);
    }
    r.version = stringField(*program, Field::version, "program.version");
    objectField(j, Field::build, "build");
    objectField(j, Field::host, "host");
    r.started = stringField(j, Field::started, "started");
    r.kernelStateDigest = stringField(j, Field::kernelStateDigest, "kernelStateDigest");
    if (r.kernelStateDigest.size() != 16 ||
        r.kernelStateDigest.find_first_not_of("0123456789abcdef") != std::string::npos) {
        throw Refusal{"kernelStateDigest \"" + shown(r.kernelStateDigest) +
                      "\" is not 16 hexadecimal digits"};
    }
    const Json& runs = member(j, Field::runs, "runs");
    if (!runs.is_array()) {
        throw Refusal{std::string(typeName(runs)) + " where runs needs an array"};
    }
    if (runs.empty()) {
        throw Refusal{"no runs"};
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        r.seconds.push_back(runSeconds(runs[i], i));
    }
    r.copies = copiesOf(j);
    readRunFigures(runs, r);
    if (const auto label = j.find(Field::label); label != j.end() && !label->is_null()) {
        if (!label->is_string()) {
            throw Refusal{std::string(typeName(*label)) + " where label needs a string or null"};
        }
        r.label = label->get<std::string>();
    }
    if (const auto complete = j.find(Field::complete); complete != j.end()) {
        if (!complete->is_boolean()) {
            throw Refusal{std::string(typeName(*complete)) + " where complete needs true or false"};
        }
        r.complete = complete->get<bool>();
    }
    if (const auto by = j.find(Field::interruptedBy); by != j.end() && by->is_string()) {
        r.interruptedBy = by->get<std::string>();
    }
    if (const auto warnings = j.find(Field::warnings); warnings != j.end()) {
        if (!warnings->is_array()) {
            throw Refusal{std::string(typeName(*warnings)) + " where warnings needs an array"};
        }
        for (std::size_t i = 0; i < warnings->size(); ++i) {
            const Json& w = (*warnings)[i];
            const std::string where = "warnings[" + std::to_string(i) + "]";
            if (!w.is_object()) {
                throw Refusal{std::string(typeName(w)) + " where " + where + " needs an object"};
            }
            r.warnings.push_back({stringField(w, Field::code, where + ".code"),
                                  stringField(w, Field::message, where + ".message")});
        }
    }
    r.described = std::move(builder.build);
    r.described.insert(r.described.end(), std::make_move_iterator(builder.host.begin()),
                       std::make_move_iterator(builder.host.end()));
    return r;
}

}  // namespace

Outcome readText(std::string_view text, const std::string& file) {
    Builder builder(text);
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    if (!parsed) {
        return {std::nullopt, builder.problem.empty() ? "not JSON" : builder.problem, {}};
    }
    try {
        return {check(builder.root, builder, file), {}, {}};
    } catch (const Refusal& refusal) {
        return {std::nullopt, refusal.what, {}};
    }
}

Outcome readFile(const std::string& path) {
    using Platform::RecordFile::Failure;
    using Platform::RecordFile::Kind;
    const Platform::RecordFile::Contents contents =
        path == "-" ? Platform::RecordFile::readStandardInput(maximumBytes)
                    : Platform::RecordFile::read(path, maximumBytes);
    const auto said = [](const char* what, int error) {
        return std::string(what) + ": " + std::strerror(error);
    };
    switch (contents.failure) {
    case Failure::none:
        break;
    case Failure::cannotOpen:
        return {std::nullopt, said("cannot open it", contents.error), {}};
    case Failure::cannotRead:
        return {std::nullopt, said("cannot read it", contents.error), {}};
    case Failure::tooLarge:
        return {std::nullopt,
                "larger than the " + std::to_string(maximumBytes / (1024 * 1024)) +
                    " MiB a record may take",
                {}};
    case Failure::notAFile:
        switch (contents.kind) {
        case Kind::directory:
            return {std::nullopt, "a directory, not a record", {}};
        case Kind::namedPipe:
            return {std::nullopt,
                    "a named pipe, not a record file (give it on standard input, as -)",
                    {}};
        case Kind::device:
            return {std::nullopt, "a device, not a record", {}};
        case Kind::socket:
            return {std::nullopt, "a socket, not a record", {}};
        case Kind::regular:
        case Kind::other:
            break;
        }
        return {std::nullopt, "not a regular file, not a record", {}};
    }
    Outcome outcome = readText(contents.text, path);
    outcome.identity = contents.identity;
    return outcome;
}

}  // namespace RecordReader
