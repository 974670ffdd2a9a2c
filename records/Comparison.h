// The comparison of records of the same work: for each record its median with the interval of the
// median, and for each record after the first, against the first, the ratio of the medians, the
// Hodges–Lehmann ratio of the times (the shift of the log-times) with its interval, the
// Mann–Whitney test, a verdict in words and the fields of build and host that differ.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "records/RecordReader.h"
#include "statistics/RankStatistics.h"

namespace Comparison {

struct Summary {
    std::string name;  // A, B, C, ... in the order given
    std::string label;  // the record's label, or its CPU, release, build and start time
    std::vector<double> sorted;  // the monotonic times in seconds, ascending
    double median = 0;
    RankStatistics::Interval medianInterval;
};

struct Difference {
    std::string field;  // "build.flags"
    std::string first;  // the first record's value as JSON text, "absent" when it has none
    std::string other;
};

enum class Verdict { faster, slower, noDifference, tooFewRuns };

struct Versus {
    double medianRatio = 0;  // this record's median / the first's
    double ratio = 0;  // exp of the Hodges–Lehmann shift of the log-times
    RankStatistics::Interval ratioInterval;  // its bounds as ratios
    RankStatistics::MannWhitney test;  // of the first record's times against this one's
    Verdict verdict = Verdict::noDifference;
    // For faster and slower: the difference in per cent of the first record's time, and its interval.
    double percent = 0;
    double percentLow = 0;
    double percentHigh = 0;
    // A difference of `detectable` per cent either way lies inside the ratio's interval.
    bool mayMissDetectable = false;
    std::string verdictText;  // "B is 7.2 % faster than A (95 % CI 5.1 to 9.0 %)"
    std::string noteText;  // empty, or why no verdict or what might be missed
    std::vector<Difference> differences;
};

// The smallest difference, in per cent, the note on too few runs speaks of.
inline constexpr double detectable = 5;

// Of records with copies (--copies), like with like: the one copy's runs are compared as ever
// (Versus), and when both records have counted rounds, their throughputs too: the seconds a round
// takes a copy (the round's time over its copies, the inverse of the throughput), so that faster is
// a higher throughput. When only one has copies, the note says that the rounds are left out.
struct CopiesVersus {
    std::size_t firstCopies = 0;  // 0: no copies
    std::size_t otherCopies = 0;
    std::optional<Versus> throughput;
    std::string noteText;
};

struct Result {
    std::string kernelStateDigest;
    std::vector<Summary> records;
    std::vector<Versus> versus;  // versus[i] compares records[i + 1] with records[0]
    // copies[i] beside versus[i]; empty when no record has copies.
    std::vector<CopiesVersus> copies;
};

// At least two records, every one with the same kernel state digest.
Result compare(const std::vector<RecordReader::Record>& records);

// The fields that vary from one moment to the next on the same machine, and are never listed as
// differences: the load averages, the processors the runs happened to be on and their current
// frequencies.
bool isMomentary(const std::string& field);

}  // namespace Comparison
