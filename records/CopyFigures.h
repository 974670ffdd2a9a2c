// The figures of the rounds of copies beside the one copy's: the median round with its interval,
// the throughput, the scaling over one copy with its share of perfect scaling, the spread across
// the copies, and the warnings the rounds give reason for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/RunRecord.h"
#include "statistics/RankStatistics.h"

namespace CopyFigures {

// A copy's median run over the counted rounds.
struct CopyMedian {
    unsigned copy = 0;
    unsigned processor = 0;  // the one it was bound to
    double seconds = 0;
};

struct Figures {
    std::size_t copies = 0;
    std::size_t rounds = 0;
    // A round's time is its slowest copy's.
    double roundMedianSeconds = 0;
    RankStatistics::Interval roundInterval;  // of the median round, in seconds
    // Runs per second of every copy together, from the median round and its interval.
    double throughput = 0;
    double throughputLower = 0;
    double throughputUpper = 0;
    // The throughput over the one copy's runs per second: copies times the Hodges–Lehmann ratio of
    // the one copy's times to the round times (as compare takes the ratio of two records), with
    // that ratio's interval; and its share of perfect scaling (the scaling over the copies).
    double scaling = 0;
    RankStatistics::Interval scalingInterval;  // bounds as scalings
    double share = 0;
    double shareLower = 0;
    double shareUpper = 0;
    CopyMedian fastest;
    CopyMedian slowest;
    double medianCopySeconds = 0;  // the median of the copies' medians
    double slowestBehind = 0;  // slowest / median copy - 1
};

// A round's time: its slowest copy's monotonic nanoseconds.
std::uint64_t roundNanoseconds(std::span<const RunRecord::Run> round);

// A copy whose median run is more than this share slower than the median copy's is named in a
// warning: a throttled or shared processor, or one of a slower kind (a laptop's efficiency cores).
inline constexpr double slowCopyShare = 0.05;

// From the one copy's counted runs (at least one) and the counted rounds (at least one), whose
// copies ran on `processors` in order.
Figures of(std::span<const double> oneCopySeconds,
           const std::vector<std::vector<RunRecord::Run>>& rounds,
           std::span<const unsigned> processors);

// "15 copies: 12.9x one copy (95 % CI 12.7 to 13.1x), 86 % of perfect scaling (85 to 87 %)".
std::string scalingText(const Figures& figures);

// The warnings of the rounds: a copy's processor shared (its median on-processor share below
// RecordWarnings::busyShare), the slowest copy behind the median copy by more than slowCopyShare,
// and the chain's time moving by more than RecordWarnings::movedShare across every copy's runs.
std::vector<RunRecord::Warning> warnings(const Figures& figures,
                                         const std::vector<std::vector<RunRecord::Run>>& rounds,
                                         std::span<const unsigned> processors);

}  // namespace CopyFigures
