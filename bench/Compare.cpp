// Nothing is written on standard output until every record has been read and checked, so that a
// script reading the comparison never sees half of one.
#include "bench/Compare.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "errors/ExitStatus.h"
#include "platform/ShownText.h"
#include "records/Comparison.h"
#include "records/ComparisonReport.h"
#include "records/RecordReader.h"

namespace Compare {

namespace {

// Compares the records of earlier runs: it reads the files in the order given, checks that they
// all did the same work, and writes the rendered comparison in one piece. The first record is the
// one the others' digests are checked against. Problems go through say to the error stream, and
// the exit status tells unreadable records, different work and failed output apart.
void say(std::FILE* err, const std::string& line) {
    const std::string text = "velkra compare: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), err);
}

// A file name from the command line or a record, as a message shows it.
std::string named(const std::string& file) { return Platform::ShownText::of(file); }

// The locale whose character widths the text is wrapped by: the environment's when it is a UTF-8
// one, else C.UTF-8; none (one column a character) when neither can be had.
locale_t columnsLocale(bool utf8) {
    if (!utf8) {
        return static_cast<locale_t>(0);
    }
    locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) {
        locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    }
    return locale;
}

}  // namespace

int run(const std::vector<std::string>& files, CommandLine::OutputFormat format, bool utf8,
        std::FILE* out, std::FILE* err, const Comparison::Options& options) {
    std::vector<RecordReader::Record> records;
    std::vector<std::optional<Platform::RecordFile::Identity>> identities;  // one a record
    // Standard input can be read once: named again, it gives what it gave the first time.
    std::optional<RecordReader::Outcome> standardInput;
    bool refused = false;
    for (const std::string& file : files) {
        RecordReader::Outcome outcome =
            file == "-" && standardInput ? *standardInput : RecordReader::readFile(file);
        if (file == "-" && !standardInput) {
            standardInput = outcome;
        }
        if (!outcome.record) {
            say(err, named(file) + ": " + outcome.problem);
            refused = true;
            continue;
        }
        // The same file twice is compared all the same (a record against itself is a fair check
        // of the comparison), but said, since it is more often a slip of the hand; the note names
        // the file's nearest earlier name.
        const auto same = std::find(identities.rbegin(), identities.rend(), outcome.identity);
        if (outcome.identity && same != identities.rend()) {
            const std::string& earlier =
                records[static_cast<std::size_t>(identities.rend() - same) - 1].file;
            say(err, file == "-" && earlier == "-"
                         ? "- is named twice: standard input is read once, and compared with itself"
                         : named(file) + " is the same file as " + named(earlier) +
                               ": it is compared with itself");
        }
        records.push_back(std::move(*outcome.record));
        identities.push_back(outcome.identity);
    }
    if (refused) {
        std::fflush(err);
        return ExitStatus::refused;
    }
    const bool sameWork =
        std::all_of(records.begin(), records.end(), [&](const RecordReader::Record& r) {
            return r.kernelStateDigest == records.front().kernelStateDigest;
        });
    if (!sameWork) {
        say(err, "the records did different work, and are not compared:");
        for (const RecordReader::Record& r : records) {
            say(err, "  " + named(r.file) + ": kernel state digest " + r.kernelStateDigest);
        }
        std::fflush(err);
        return ExitStatus::differentWork;
    }
    const locale_t locale = columnsLocale(utf8);
    const std::string text = ComparisonReport::render(Comparison::compare(records, options),
                                                      records, format, utf8, locale);
    if (locale != static_cast<locale_t>(0)) {
        ::freelocale(locale);
    }
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
        const int cause = errno;
        say(err, std::string("cannot write to standard output: ") + std::strerror(cause));
        return ExitStatus::error;
    }
    return ExitStatus::success;
}

}  // namespace Compare
