// The comparison of records of the same work, in up to three measures of each run: its monotonic
// time, its CPU time (user + system) and its time in chain units, the last two where both records
// have them. For each record and measure its median with the interval of the median and its mean
// with its standard deviation; for each record after the first, against the first, and for each
// measure both have, the ratio of the medians, the ratio of the means with its propagated spread,
// the Hodges–Lehmann ratio (the shift of the logarithms) with its interval, the Mann–Whitney test,
// a verdict in words; and the fields of build and host (and the program's version) that differ.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "records/RecordReader.h"
#include "statistics/RankStatistics.h"
#include "statistics/RunStatistics.h"

namespace Comparison {

// What the verdict and the note are decided by.
struct Options {
    double confidence = RankStatistics::confidence;  // of every interval, and 1 - the test's level
    double threshold = 5;  // per cent: the smallest difference that matters
};

// The confidence a --confidence value may give: from 0.5 to 0.9999.
bool isConfidence(double value);
// A --threshold: above 0 and at most 100 per cent.
bool isThreshold(double percent);

// One measure of a record's runs.
struct Sample {
    std::vector<double> sorted;  // ascending
    double median = 0;
    RankStatistics::Interval medianInterval;
    double mean = 0;
    std::optional<double> standardDeviation;  // none for a single run
};

enum class Measure { time, cpuTime, chainUnits };

struct Summary {
    std::string name;  // A, B, C, ... in the order given
    std::string label;  // the record's label, or its CPU, release, build and start time
    Sample time;  // the monotonic times in seconds
    std::optional<Sample> cpuTime;  // user + system, in seconds, where every run has one
    std::optional<Sample> chainUnits;  // where every run has one
};

struct Difference {
    std::string field;  // "build.flags", "program.version"
    std::string first;  // the first record's value as JSON text, "absent" when it has none
    std::string other;
};

enum class Verdict { faster, slower, noDifference, tooFewRuns };

// One measure of a record against the same measure of the first.
struct Contrast {
    double medianRatio = 0;  // this record's median / the first's
    RunStatistics::MeanRatio meanRatio;  // this record's mean / the first's, with its spread
    double ratio = 0;  // exp of the Hodges–Lehmann shift of the logarithms
    RankStatistics::Interval ratioInterval;  // its bounds as ratios
    RankStatistics::MannWhitney test;  // of the first record's values against this one's
    // The one decision rule: a difference when the test's p is below 1 - confidence, in the
    // direction the test's U gives; too few runs when the ratio's interval cannot reach the
    // confidence; else no difference detected.
    Verdict verdict = Verdict::noDifference;
    // For faster and slower: the difference in per cent of the first record's value, and its
    // interval (from the ratio's interval, which with tied values may reach 0).
    double percent = 0;
    double percentLow = 0;
    double percentHigh = 0;
    // A difference of the threshold either way lies inside the ratio's interval.
    bool mayMissThreshold = false;
    // A difference was found, and the whole of its interval is below the threshold.
    bool belowThreshold = false;
    std::string verdictText;  // "B is 7.2 % faster than A (95 % CI 5.1 to 9.0 %)"
    std::string noteText;  // empty, or why no verdict or what might be missed
};

struct Versus {
    Contrast time;
    std::optional<Contrast> cpuTime;  // where both records have CPU times
    std::optional<Contrast> chainUnits;  // where both records have chain units
    std::vector<Difference> differences;
};

// Of records with copies (--copies), like with like: the one copy's runs are compared as ever
// (Versus), and when both records have counted rounds, their throughputs too: the seconds a round
// takes a copy (the round's time over its copies, the inverse of the throughput), so that faster is
// a higher throughput. When only one has copies, the note says that the rounds are left out.
struct CopiesVersus {
    std::size_t firstCopies = 0;  // 0: no copies
    std::size_t otherCopies = 0;
    std::optional<Contrast> throughput;
    std::string noteText;
};

struct Result {
    Options options;
    std::string kernelStateDigest;
    std::vector<Summary> records;
    std::vector<Versus> versus;  // versus[i] compares records[i + 1] with records[0]
    // copies[i] beside versus[i]; empty when no record has copies.
    std::vector<CopiesVersus> copies;
};

// At least two records, every one with the same kernel state digest.
Result compare(const std::vector<RecordReader::Record>& records, const Options& options = {});

// The fields that vary from one moment to the next on the same machine, and are never listed as
// differences: the load averages, the processors the runs happened to be on and their current
// frequencies.
bool isMomentary(const std::string& field);

// A per cent figure with as many decimals as tell the estimate and its interval apart: one, or
// more for a small figure or a narrow interval, at most six.
int percentDecimals(double estimate, double low, double high);

}  // namespace Comparison
