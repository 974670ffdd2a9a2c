// The copies' part of the record. Copies are numbered from 1 where a person or a program reads
// them, as runs are.
#include "records/CopyRecord.h"

#include <charconv>
#include <cstdio>

#include "platform/Processors.h"
#include "statistics/RunStatistics.h"

namespace CopyRecord {

namespace {

using Json = nlohmann::ordered_json;

// An absent value becomes an explicit null, so its key stays in the object and each run carries
// the same set of keys.
template <typename T>
Json orNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// Without a precision argument std::to_chars writes the fewest digits that read back as the same
// double: 0.1 gives "0.1". It writes no terminating zero, so the string is cut at the returned end
// pointer; 32 characters are enough for a double in this form.
std::string shortest(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// `format` must take exactly one double, with any unit in the same string: "%.4f s" and 1.5 give
// "1.5000 s". Text past 63 characters would be cut by snprintf.
std::string printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// An absent value becomes an empty CSV field, so the columns after it keep their places.
std::string field(const std::optional<double>& value) { return value ? shortest(*value) : ""; }
std::string field(const std::optional<unsigned>& value) {
    return value ? std::to_string(*value) : "";
}

// The cast comes before the division so that fractions survive: 1500000000 ns gives 1.5 s.
double seconds(const RunRecord::Run& run) {
    return static_cast<double>(run.monotonicNanoseconds) / 1e9;
}

// `copy` is the index within the round, from 0, and is written from 1. The round's number isn't in
// the run's object; it stands in the round object that json() wraps around the runs.
Json runJson(const RunRecord::Run& run, unsigned copy) {
    return {{"copy", copy + 1},
            {"resultText", run.resultText},
            {"resultSeconds", RunRecord::resultSeconds(run)},
            {"monotonicNanoseconds", run.monotonicNanoseconds},
            {"monotonicSeconds", seconds(run)},
            {"kernelStateDigest", RunRecord::digestText(run.kernelStateDigest)},
            {"userCpuSeconds", run.userCpuSeconds},
            {"systemCpuSeconds", run.systemCpuSeconds},
            {"involuntaryContextSwitches", run.involuntaryContextSwitches},
            {"processorAtStart", orNull(run.processorAtStart)},
            {"processorAtEnd", orNull(run.processorAtEnd)},
            {"chainNanosecondsPerAdditionBefore", orNull(run.chainNanosecondsPerAdditionBefore)},
            {"chainNanosecondsPerAdditionAfter", orNull(run.chainNanosecondsPerAdditionAfter)},
            {"chainUnits", orNull(RunRecord::chainUnits(run))},
            {"onProcessorShare", RunRecord::onProcessorShare(run)}};
}

// Value and bounds are passed apart from `i` because they may be in another unit than its own: the
// throughput's bounds are runs per second while its interval holds seconds. From `i` come only the
// coverage and whether the confidence is reached.
Json intervalJson(double value, double lower, double upper, const RankStatistics::Interval& i) {
    return {{"value", value},
            {"lower", lower},
            {"upper", upper},
            {"coverage", i.coverage},
            {"reachesConfidence", i.reachesConfidence}};
}

Json copyJson(const CopyFigures::CopyMedian& m) {
    return {{"copy", m.copy + 1}, {"processor", m.processor}, {"medianSeconds", m.seconds}};
}

// Each derived figure is paired with the interval it was computed from: the throughput with the
// round times' interval, the share with the scaling's. A wrong pairing would still compile, but
// would report another figure's coverage.
Json summaryJson(const CopyFigures::Figures& f) {
    return {{"copies", f.copies},
            {"rounds", f.rounds},
            {"roundSeconds", intervalJson(f.roundMedianSeconds, f.roundInterval.lower,
                                          f.roundInterval.upper, f.roundInterval)},
            {"throughputRunsPerSecond",
             intervalJson(f.throughput, f.throughputLower, f.throughputUpper, f.roundInterval)},
            {"scaling", intervalJson(f.scaling, f.scalingInterval.lower, f.scalingInterval.upper,
                                     f.scalingInterval)},
            {"scalingShare", intervalJson(f.share, f.shareLower, f.shareUpper, f.scalingInterval)},
            {"fastestCopy", copyJson(f.fastest)},
            {"slowestCopy", copyJson(f.slowest)},
            {"medianCopySeconds", f.medianCopySeconds},
            {"slowestBehindMedianShare", f.slowestBehind}};
}

// Call it only when both record.copies and its failure are set, as neither is tested here. The
// branch for different work also reads the one copy's first run, so that needs record.runs to be
// non-empty.
std::string failureText(const RunRecord::Record& record) {
    const RunRecord::CopyFailure& f = *record.copies->failure;
    const std::string name = copyName(f.copy, f.processor);
    if (f.kind == RunRecord::CopyFailure::Kind::died) {
        return name + " " + f.status + "; the rounds before it are kept";
    }
    // The one copy's first run gives the digest the copy is compared with in the message.
    return name + " did not do the same work as the one copy (kernel state digest " +
           RunRecord::digestText(f.kernelStateDigest) + ", not " +
           RunRecord::digestText(record.runs.front().kernelStateDigest) + ")";
}

}  // namespace

// Takes the index from 0 and names it from 1: copyName(2, 7) gives "copy 3 on processor 7". The
// processor's number is written as it is.
std::string copyName(unsigned copy, unsigned processor) {
    return "copy " + std::to_string(copy + 1) + " on processor " + std::to_string(processor);
}

std::vector<double> oneCopySeconds(const RunRecord::Record& record) {
    std::vector<double> out;
    for (const RunRecord::Run& run : record.runs) {
        out.push_back(seconds(run));
    }
    return out;
}

// The tests keep CopyFigures::of's precondition of at least one counted round and one run of the
// one copy. record.copies is tested first because the next test reads through it.
std::optional<CopyFigures::Figures> figuresOf(const RunRecord::Record& record) {
    if (!record.copies || record.copies->rounds.empty() || record.runs.empty()) {
        return std::nullopt;
    }
    return CopyFigures::of(oneCopySeconds(record), record.copies->rounds,
                           record.copies->processors);
}

// A record whose copies completed no round gives no warnings either, since there are no figures to
// judge. Once figuresOf returns a value, record.copies is known to be set, so it is read below
// without another test.
std::vector<RunRecord::Warning> warnings(const RunRecord::Record& record) {
    const std::optional<CopyFigures::Figures> f = figuresOf(record);
    if (!f) {
        return {};
    }
    return CopyFigures::warnings(*f, record.copies->rounds, record.copies->processors);
}

// With copies but no figures, the object is still written: its summary is null, while the note,
// the rounds requested and any failure remain readable.
Json json(const RunRecord::Record& record) {
    if (!record.copies) {
        return nullptr;
    }
    const RunRecord::Copies& c = *record.copies;
    Json rounds = Json::array();
    for (std::size_t r = 0; r < c.rounds.size(); ++r) {
        Json runs = Json::array();
        for (unsigned copy = 0; copy < c.rounds[r].size(); ++copy) {
            runs.push_back(runJson(c.rounds[r][copy], copy));
        }
        // The round lasts as long as its slowest copy: runs of 1.2 s and 1.5 s give a
        // monotonicSeconds of 1.5.
        rounds.push_back({{"round", r + 1},
                          {"monotonicSeconds",
                           static_cast<double>(CopyFigures::roundNanoseconds(c.rounds[r])) / 1e9},
                          {"runs", runs}});
    }
    const std::optional<CopyFigures::Figures> f = figuresOf(record);
    Json failure = nullptr;
    if (c.failure) {
        // The kind decides which detail is filled: a copy that died has a status and a null
        // digest, one that did different work has a digest and a null status.
        const bool died = c.failure->kind == RunRecord::CopyFailure::Kind::died;
        failure = {
            {"kind", died ? "copy-died" : "different-work"},
            {"copy", c.failure->copy + 1},
            {"processor", c.failure->processor},
            {"status", died ? Json(c.failure->status) : Json(nullptr)},
            {"kernelStateDigest",
             died ? Json(nullptr) : Json(RunRecord::digestText(c.failure->kernelStateDigest))},
            {"message", failureText(record)}};
    }
    return {{"asked", c.asked},
            {"processors", c.processors},
            {"note", c.note.empty() ? Json(nullptr) : Json(c.note)},
            {"warmupRounds", c.warmupRounds},
            {"roundsRequested", c.roundsRequested},
            {"rounds", rounds},
            {"summary", f ? summaryJson(*f) : Json(nullptr)},
            {"failure", failure}};
}

// Begins with a comma because it is spliced onto the end of a header line that is already
// complete.
std::string csvColumns(const RunRecord::Record& record) {
    return record.copies ? ",copy,round" : "";
}

// The fields must keep the order of the header in CsvForm.cpp, since nothing checks one against
// the other: fifteen shared columns, then copy and round.
std::string csvRows(const RunRecord::Record& record) {
    if (!record.copies) {
        return "";
    }
    std::string out;
    const auto& rounds = record.copies->rounds;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        for (unsigned copy = 0; copy < rounds[r].size(); ++copy) {
            const RunRecord::Run& run = rounds[r][copy];
            // The round fills the `run` column and is repeated in the last one, so copy 2 of round
            // 3 starts with "3," and ends with ",2,3". The two commas after the digest leave the
            // outlier column empty, as outliers are marked only among the one copy's runs.
            out += std::to_string(r + 1) + "," + run.resultText + "," +
                   shortest(RunRecord::resultSeconds(run)) + "," +
                   std::to_string(run.monotonicNanoseconds) + "," +
                   RunRecord::digestText(run.kernelStateDigest) + ",," +
                   shortest(run.userCpuSeconds) + "," + shortest(run.systemCpuSeconds) + "," +
                   std::to_string(run.involuntaryContextSwitches) + "," +
                   field(run.processorAtStart) + "," + field(run.processorAtEnd) + "," +
                   field(run.chainNanosecondsPerAdditionBefore) + "," +
                   field(run.chainNanosecondsPerAdditionAfter) + "," +
                   field(RunRecord::chainUnits(run)) + "," +
                   shortest(RunRecord::onProcessorShare(run)) + "," + std::to_string(copy + 1) +
                   "," + std::to_string(r + 1) + "\n";
        }
    }
    return out;
}

// The text opens with a line break, which sets the block apart from what precedes it, and each
// line ends with one. The heading, note and failure don't depend on the figures, so they appear
// even when no round was counted.
std::string textLines(const RunRecord::Record& record) {
    if (!record.copies) {
        return "";
    }
    const RunRecord::Copies& c = *record.copies;
    const std::size_t k = c.processors.size();
    std::string out = "\n" + std::to_string(k) + (k == 1 ? " copy" : " copies") + " (--copies " +
                      c.asked + ") on processors " + Platform::Processors::listText(c.processors) +
                      ": " + std::to_string(c.rounds.size()) + " of " +
                      std::to_string(c.roundsRequested) + " rounds";
    if (c.warmupRounds > 0) {
        out += ", after " + std::to_string(c.warmupRounds) + " warm-up " +
               (c.warmupRounds == 1 ? "round" : "rounds");
    }
    out += "\n";
    if (!c.note.empty()) {
        out += "note: " + c.note + "\n";
    }
    if (c.failure) {
        out += "ended: " + failureText(record) + "\n";
    }
    if (const std::optional<CopyFigures::Figures> f = figuresOf(record)) {
        // The interval is called a 95 % CI only when it reaches that confidence; otherwise the
        // label is "all rounds".
        out += "round (slowest copy): " + printed("%.4f s", f->roundMedianSeconds) + " median (" +
               (f->roundInterval.reachesConfidence ? "95 % CI " : "all rounds ") +
               printed("%.4f", f->roundInterval.lower) + " to " +
               printed("%.4f s", f->roundInterval.upper) + ")\n";
        // The one copy's rate is the reciprocal of its median time: 0.5 s gives 2.000 runs/s.
        out += "throughput: " + printed("%.3f", f->throughput) + " runs/s (" +
               printed("%.3f", f->throughputLower) + " to " + printed("%.3f", f->throughputUpper) +
               "); one copy " +
               printed("%.3f runs/s", 1 / RunStatistics::summarise(oneCopySeconds(record)).median) +
               "\n";
        out += "scaling: " + CopyFigures::scalingText(*f) + "\n";
        // slowestBehind is a fraction, so it is multiplied by 100 and printed with its sign: 0.034
        // becomes "+3.4 %".
        out += "copies: fastest " + copyName(f->fastest.copy, f->fastest.processor) + " " +
               printed("%.4f s", f->fastest.seconds) + ", slowest " +
               copyName(f->slowest.copy, f->slowest.processor) + " " +
               printed("%.4f s", f->slowest.seconds) + " (" +
               printed("%+.1f %%", 100 * f->slowestBehind) + " on the median copy)\n";
    }
    return out;
}

// Reuses the text form whole, so a line added to textLines appears in the Markdown too.
std::string markdownLines(const RunRecord::Record& record) {
    if (!record.copies) {
        return "";
    }
    // Every piece is the program's own text (numbers, processor lists, fixed words).
    std::string out;
    for (const char c : textLines(record)) {
        // Two spaces before a line break make Markdown keep the break; without them the lines
        // would run together into one paragraph.
        out += c == '\n' ? std::string("  \n") : std::string(1, c);
    }
    return out;
}

}  // namespace CopyRecord
