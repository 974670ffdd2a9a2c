// The table of options and the reading of their values.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>

#include "bench/CommandLine.h"
#include "platform/Processors.h"
#include "platform/ShownText.h"

namespace CommandLine {

namespace {

// What an option does with its value: nothing when it is fine, the problem otherwise.
using Apply = std::optional<std::string> (*)(RunOptions& options, std::string_view value);

// One row of the table that parse() works from. A row whose answer is not Action::run may leave
// apply null, because parse() returns before calling it; a row with Action::run must have one.
struct Option {
    std::string_view name;
    Action answer;  // help and version answer at once; run options are applied
    bool takesValue;
    // Checked once all arguments are read, so such an option may stand before --runs.
    bool needsRuns;  // meaningful only with --runs
    Apply apply;
};

// A value as the message shows it, between quotes.
std::string quoted(std::string_view value) { return "'" + Platform::ShownText::of(value) + "'"; }

// A whole number of runs from `least` to maximumRuns, digits only.
std::optional<std::uint32_t> runCount(std::string_view value, std::uint32_t least) {
    // The empty value needs its own test, since all_of is true for no characters. Signs, spaces
    // and decimal points are refused here, so \"+5\" and \"1.0\" are no counts, while \"007\" is
    // 7.
    if (value.empty() ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint32_t n = 0;
    for (const char c : value) {
        n = n * 10 + static_cast<std::uint32_t>(c - '0');
        // Testing after each digit keeps n at 10000 or less before the next multiplication, so a
        // long row of digits cannot wrap round to a small number. \"99999\" is given up at its
        // fifth digit.
        if (n > maximumRuns) {
            return std::nullopt;
        }
    }
    // This is where the options differ: 0 is refused for --runs, which passes 1, and accepted for
    // --warmup, which passes 0.
    if (n < least) {
        return std::nullopt;
    }
    return n;
}

// `least` must be the value that was given to runCount, or the message would state another range
// than the one applied.
std::string countProblem(std::string_view option, std::uint32_t least, std::string_view value) {
    return "option " + quoted(option) + " takes a whole number from " + std::to_string(least) +
           " to " + std::to_string(maximumRuns) + ", not " + quoted(value);
}

std::optional<std::string> setBatch(RunOptions& options, std::string_view) {
    options.batch = true;
    return std::nullopt;
}

std::optional<std::string> setRuns(RunOptions& options, std::string_view value) {
    const std::optional<std::uint32_t> n = runCount(value, 1);
    if (!n) {
        return countProblem("--runs", 1, value);
    }
    // Never 0 here, which lets parse() read a runs of 0 as \"--runs was not given\".
    options.runs = *n;
    options.batch = true;
    return std::nullopt;
}

std::optional<std::string> setWarmup(RunOptions& options, std::string_view value) {
    const std::optional<std::uint32_t> n = runCount(value, 0);
    if (!n) {
        return countProblem("--warmup", 0, value);
    }
    options.warmup = *n;
    return std::nullopt;
}

// The format a --format value names, of --runs and of compare alike.
std::optional<OutputFormat> formatNamed(std::string_view value) {
    constexpr std::array<std::pair<std::string_view, OutputFormat>, 4> formats{
        {{"text", OutputFormat::text},
         {"json", OutputFormat::json},
         {"csv", OutputFormat::csv},
         {"markdown", OutputFormat::markdown}}};
    // The match is exact, so \"JSON\" and \"md\" name no format.
    for (const auto& [name, format] : formats) {
        if (value == name) {
            return format;
        }
    }
    return std::nullopt;
}

std::optional<std::string> setFormat(RunOptions& options, std::string_view value) {
    if (const std::optional<OutputFormat> format = formatNamed(value)) {
        options.format = *format;
        return std::nullopt;
    }
    return "option '--format' takes text, json, csv or markdown, not " + quoted(value);
}

std::optional<std::string> setOutput(RunOptions& options, std::string_view value) {
    // An empty output stands for standard output in RunOptions, so accepting `--output=` would
    // silently send the record there instead of to a file.
    if (value.empty()) {
        return std::string("option '--output' takes a file name, not an empty one");
    }
    options.output = value;
    return std::nullopt;
}

// A label goes into JSON, Markdown and a terminal: printable UTF-8 only, of a length a heading
// shows.
std::optional<std::string> setLabel(RunOptions& options, std::string_view value) {
    // The limit counts bytes, not characters: a letter such as é takes two in UTF-8, so 100 of
    // them fill the 200.
    if (value.empty() || value.size() > maximumLabelBytes ||
        !Platform::ShownText::isPrintable(value)) {
        return "option '--label' takes printable text of 1 to " +
               std::to_string(maximumLabelBytes) + " bytes, not " + quoted(value);
    }
    options.label = std::string(value);
    return std::nullopt;
}

// --copies K (digits only, 1 or more), all or cores.
std::optional<std::string> setCopies(RunOptions& options, std::string_view value) {
    if (value == "all" || value == "cores") {
        options.copies.kind = value == "all" ? Copies::Kind::all : Copies::Kind::cores;
        return std::nullopt;
    }
    // Six digits at most, so the sum below cannot overflow 32 bits. The length counts leading
    // zeros too: \"0000005\" is refused although its value is 5.
    const bool digits =
        !value.empty() && value.size() <= 6 &&
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::uint32_t n = 0;
    // For anything but digits the loop runs over an empty view and leaves n at 0, so the one test
    // below refuses bad text and a plain 0 alike.
    for (const char c : digits ? value : std::string_view{}) {
        n = n * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (n == 0 || n > maximumCopies) {
        return "option '--copies' takes a whole number from 1 to " + std::to_string(maximumCopies) +
               ", all or cores, not " + quoted(value);
    }
    // Only the form of the number is settled here. Whether there are that many processors is
    // decided in copyProcessors, once the affinity is known.
    options.copies = {Copies::Kind::count, n};
    return std::nullopt;
}

// A row's position is also its index into the `given` flags of parse(). The two spellings of help
// are separate rows, which does no harm to the repeat check because help returns before it.
constexpr std::array<Option, 10> table{{
    {"--help", Action::help, false, false, nullptr},
    {"-h", Action::help, false, false, nullptr},
    {"--version", Action::version, false, false, nullptr},
    {"--batch", Action::run, false, false, &setBatch},
    {"--runs", Action::run, true, false, &setRuns},
    {"--warmup", Action::run, true, true, &setWarmup},
    {"--format", Action::run, true, true, &setFormat},
    {"--output", Action::run, true, true, &setOutput},
    {"--label", Action::run, true, true, &setLabel},
    {"--copies", Action::run, true, true, &setCopies},
}};

// The option an argument names: the whole argument, or for an option with a value the part before
// "=". An option without a value given one ("--help=yes") names none.
const Option* optionNamed(std::string_view argument, std::optional<std::string_view>& joined) {
    // Only the first \"=\" splits, so `--label=a=b` has the value \"a=b\". A short option is never
    // split: `-h=1` is looked up whole and names nothing.
    const auto equals = argument.find('=');
    const std::string_view name = argument.starts_with("--") && equals != std::string_view::npos
                                      ? argument.substr(0, equals)
                                      : argument;
    for (const Option& option : table) {
        // A name shorter than the argument means a value was joined to it, which rules out rows
        // that take none.
        if (option.name != name || (name.size() != argument.size() && !option.takesValue)) {
            continue;
        }
        if (name.size() != argument.size()) {
            // `--output=` sets an empty view here, which differs from no value: parse() then does
            // not take the next argument in its place. The view points into the argument and is
            // not a copy.
            joined = argument.substr(equals + 1);
        }
        return &option;
    }
    return nullptr;
}

Request misuse(std::string problem) {
    Request request;
    request.action = Action::misuse;
    request.problem = std::move(problem);
    return request;
}

std::optional<std::string> setCompareFormat(CompareRequest& request, std::string_view value) {
    if (const std::optional<OutputFormat> format = formatNamed(value)) {
        request.format = *format;
        return std::nullopt;
    }
    return "option '--format' of compare takes text, json, csv or markdown, not " + quoted(value);
}

// A decimal number, the whole of `value`, finite.
std::optional<double> decimal(std::string_view value) {
    const std::string text(value);
    // strtod alone would also take leading spaces, \"inf\", \"nan\" and hexadecimal; the allowed
    // characters shut these out. The copy above supplies the terminating zero that strtod needs.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The end must be reached because allowed characters can still form no single number: \"5-3\"
    // stops after the 5. The finite test refuses \"1e999\", which strtod turns into infinity.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

std::optional<std::string> setConfidence(CompareRequest& request, std::string_view value) {
    const std::optional<double> v = decimal(value);
    // Both ends are accepted. A confidence of 95 is refused, as the value is a fraction and not a
    // per cent.
    if (!v || *v < 0.5 || *v > 0.9999) {
        return "option '--confidence' takes a number from 0.5 to 0.9999, not " + quoted(value);
    }
    request.confidence = *v;
    return std::nullopt;
}

std::optional<std::string> setThreshold(CompareRequest& request, std::string_view value) {
    const std::optional<double> v = decimal(value);
    // Unlike the confidence this is a per cent, so 5 means 5 %. Zero is refused and 100 is
    // accepted.
    if (!v || !(*v > 0) || *v > 100) {
        return "option '--threshold' takes a per cent above 0 and at most 100, not " +
               quoted(value);
    }
    request.threshold = *v;
    return std::nullopt;
}

// The counterpart of Option for compare, whose apply functions fill a CompareRequest. Here too
// apply may be null only for help, which is answered before any call to it.
struct CompareOption {
    std::string_view name;
    Action answer;
    bool takesValue;
    std::optional<std::string> (*apply)(CompareRequest& request, std::string_view value);
};

// There is no row for --version, so `velkra compare --version` is refused as unrecognised.
constexpr std::array<CompareOption, 5> compareTable{{
    {"--help", Action::help, false, nullptr},
    {"-h", Action::help, false, nullptr},
    {"--format", Action::run, true, &setCompareFormat},
    {"--confidence", Action::run, true, &setConfidence},
    {"--threshold", Action::run, true, &setThreshold},
}};

}  // namespace

// Arguments are settled strictly from the left and the first answer wins: `--runs 5 --help` shows
// the help, while `--runs x --help` is a misuse of --runs. Options read before a refusal or misuse
// are dropped, as those returns build a fresh Request.
Request parse(std::span<const char* const> arguments) {
    Request request;
    std::array<bool, table.size()> given{};
    const Option* needingRuns = nullptr;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A null entry is read as an empty argument, which matches no option and is refused.
        const std::string_view argument = arguments[i] != nullptr ? arguments[i] : "";
        std::optional<std::string_view> value;
        const Option* option = optionNamed(argument, value);
        if (option == nullptr) {
            return {Action::refuse, std::string(argument), {}, {}};
        }
        if (option->answer != Action::run) {
            return {option->answer, {}, {}, {}};
        }
        bool& seen = given[static_cast<std::size_t>(option - table.data())];
        if (seen) {
            return misuse("option " + quoted(option->name) + " is given more than once");
        }
        seen = true;
        if (option->takesValue && !value) {
            // The next argument is taken as the value whatever it looks like, so in `--runs
            // --help` the text \"--help\" is the value, and is refused as a count.
            if (i + 1 == arguments.size() || arguments[i + 1] == nullptr) {
                return misuse("option " + quoted(option->name) + " needs a value");
            }
            value = arguments[++i];
        }
        if (std::optional<std::string> problem =
                option->apply(request.options, value.value_or(""))) {
            return misuse(std::move(*problem));
        }
        // The first such option is kept, so the message names the leftmost one.
        if (option->needsRuns && needingRuns == nullptr) {
            needingRuns = option;
        }
    }
    // Waits until the loop is done so that `--warmup 2 --runs 5` is accepted in either order.
    if (needingRuns != nullptr && request.options.runs == 0) {
        return misuse("option " + quoted(needingRuns->name) + " needs --runs N");
    }
    return request;
}

bool isCompare(std::span<const char* const> arguments) {
    return !arguments.empty() && arguments[0] != nullptr &&
           std::string_view(arguments[0]) == "compare";
}

// Expects only what follows the word `compare`; if that word were passed too, it would be counted
// as the first record.
CompareRequest parseCompare(std::span<const char* const> arguments) {
    CompareRequest request;
    // Returns a copy of the whole request with the answer stored in it. Records and options read
    // so far stay in it, so the caller must look at the action first.
    const auto answer = [&request](Request r) {
        request.request = std::move(r);
        return request;
    };
    std::array<bool, compareTable.size()> given{};
    bool optionsEnd = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i] != nullptr ? arguments[i] : "";
        // A lone \"-\" counts as a record name, and so does an empty argument. After \"--\"
        // everything does, which allows file names that begin with a dash.
        if (optionsEnd || argument == "-" || !argument.starts_with("-")) {
            request.records.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnd = true;
            continue;
        }
        const auto equals = argument.find('=');
        // Without an \"=\" the position is npos, and substr then gives the whole argument.
        const std::string_view name =
            argument.starts_with("--") ? argument.substr(0, equals) : argument;
        const auto option = std::find_if(compareTable.begin(), compareTable.end(),
                                         [&](const CompareOption& o) { return o.name == name; });
        if (option == compareTable.end() ||
            (equals != std::string_view::npos && !option->takesValue)) {
            return answer({Action::refuse, std::string(argument), {}, {}});
        }
        if (option->answer == Action::help) {
            return answer({Action::help, {}, {}, {}});
        }
        bool& seen = given[static_cast<std::size_t>(option - compareTable.begin())];
        if (seen) {
            return answer(misuse("option " + quoted(option->name) + " is given more than once"));
        }
        seen = true;
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 == arguments.size() || arguments[i + 1] == nullptr) {
            return answer(misuse("option " + quoted(option->name) + " needs a value"));
        } else {
            value = arguments[++i];
        }
        if (std::optional<std::string> problem = option->apply(request, *value)) {
            return answer(misuse(std::move(*problem)));
        }
    }
    // Counted after the loop, so a bad option is reported before a wrong number of records.
    if (request.records.size() < 2) {
        return answer(misuse("compare needs two records or more, not " +
                             std::to_string(request.records.size())));
    }
    if (request.records.size() > maximumRecords) {
        return answer(misuse("compare takes at most " + std::to_string(maximumRecords) +
                             " records, not " + std::to_string(request.records.size())));
    }
    // The inner request still has its default action, run, which tells the caller to go on and
    // compare.
    return request;
}

// When `problem` is set, `processors` is empty; a `note` comes with a usable list. With no copies
// asked for, all three stay empty.
CopyProcessors copyProcessors(const Copies& copies, const std::vector<unsigned>& affinity,
                              const Platform::ReadFile& read) {
    CopyProcessors chosen;
    if (copies.kind == Copies::Kind::none) {
        return chosen;
    }
    if (affinity.empty()) {
        chosen.problem =
            "option '--copies' needs the processors this process may use, and the "
            "system does not say which they are";
        return chosen;
    }
    switch (copies.kind) {
    case Copies::Kind::count:
        // Must come before the assign, which would otherwise read past the end of the affinity.
        // With processors 0, 2, 4 and 6, a count of 2 takes 0 and 2, and a count of 5 is a
        // problem.
        if (copies.count > affinity.size()) {
            chosen.problem = "option '--copies' asks for " + std::to_string(copies.count) +
                             " copies, one a processor, and this process may use " +
                             std::to_string(affinity.size()) + " (" +
                             Platform::Processors::listText(affinity) + ")";
            return chosen;
        }
        chosen.processors.assign(affinity.begin(),
                                 affinity.begin() + static_cast<std::ptrdiff_t>(copies.count));
        break;
    case Copies::Kind::all:
        chosen.processors = affinity;
        break;
    case Copies::Kind::cores: {
        Platform::Processors::Cores cores = Platform::Processors::coresOf(affinity, read);
        chosen.processors = std::move(cores.processors);
        if (!cores.unknown.empty()) {
            chosen.note = "the system does not say which processors share a core with " +
                          std::string(cores.unknown.size() == 1 ? "processor " : "processors ") +
                          Platform::Processors::listText(cores.unknown) +
                          ": --copies cores counts each as a core of its own";
        }
        break;
    }
    // Already returned above; the case is here so that the switch names every kind.
    case Copies::Kind::none:
        break;
    }
    return chosen;
}

std::string misuseText(std::string_view problem) {
    return "velkra: " + std::string(problem) + "\n" + "Try 'velkra --help' for more information.\n";
}

}  // namespace CommandLine
