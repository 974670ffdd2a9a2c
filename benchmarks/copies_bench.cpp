// What running copies costs beside the work they do: the start of K copies (fork, binding, the
// first "ready"), their end (SIGKILL and reaping) and a round of K copies whose work is empty
// (releasing each one, then collecting each one's measurement), against one timed phase of the
// workload, the shortest a real round can be. A round's cost must stay at most 1 % of it; the start comes once a
// series. The skew counters are how far apart, in nanoseconds, the copies of an empty round began
// their work (the median and the largest of the rounds): how much less than the whole round the
// copies overlap.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "QuietStart.h"
#include "RatioReport.h"
#include "bench/BenchmarkDriver.h"
#include "platform/Copies.h"
#include "platform/HostConditions.h"
#include "platform/Platform.h"

namespace {

using Platform::Copies::Measured;

std::uint64_t now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(t.tv_nsec);
}

std::vector<unsigned> firstProcessors(std::int64_t count) {
    std::vector<unsigned> affinity = Platform::processorAffinity();
    affinity.resize(std::min(affinity.size(), static_cast<std::size_t>(count)));
    return affinity;
}

const Platform::Copies::StopRequested never = [] { return false; };

// The work of an empty round: only the time it began.
Measured began(unsigned, std::uint32_t) {
    Measured m;
    m.monotonicNanoseconds = now();
    return m;
}

void TimedPhase(benchmark::State& state) {
    QuietStart::startVelkra();
    for (auto _ : state) {
        BenchmarkDriver::timedPhase();
    }
}

void CopiesStart(benchmark::State& state) {
    const std::vector<unsigned> on = firstProcessors(state.range(0));
    for (auto _ : state) {
        Platform::Copies::Group group;
        if (group.start(on, began, never).kind != Platform::Copies::Outcome::Kind::done) {
            state.SkipWithError("the copies did not start");
            break;
        }
        // Their end comes after the last round, outside every figure the series gives; it is
        // timed by CopiesEnd.
        state.PauseTiming();
        group.end();
        state.ResumeTiming();
    }
}

void CopiesEnd(benchmark::State& state) {
    const std::vector<unsigned> on = firstProcessors(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Platform::Copies::Group group;
        if (group.start(on, began, never).kind != Platform::Copies::Outcome::Kind::done) {
            state.SkipWithError("the copies did not start");
            break;
        }
        state.ResumeTiming();
        group.end();
    }
}

void CopiesRound(benchmark::State& state) {
    const std::vector<unsigned> on = firstProcessors(state.range(0));
    Platform::Copies::Group group;
    if (group.start(on, began, never).kind != Platform::Copies::Outcome::Kind::done) {
        state.SkipWithError("the copies did not start");
        return;
    }
    std::vector<double> skews;
    for (auto _ : state) {
        const Platform::Copies::Outcome round = group.round(never);
        if (round.kind != Platform::Copies::Outcome::Kind::done) {
            state.SkipWithError("a round did not complete");
            break;
        }
        const auto [first, last] = std::minmax_element(
            round.measured.begin(), round.measured.end(), [](const Measured& a, const Measured& b) {
                return a.monotonicNanoseconds < b.monotonicNanoseconds;
            });
        skews.push_back(
            static_cast<double>(last->monotonicNanoseconds - first->monotonicNanoseconds));
    }
    if (!skews.empty()) {
        std::sort(skews.begin(), skews.end());
        state.counters["skew_median_ns"] = skews[skews.size() / 2];
        state.counters["skew_max_ns"] = skews.back();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // 1, 2, 4 and 8 copies, and every processor of the affinity, as far as the machine has them.
    const auto processors = static_cast<std::int64_t>(Platform::processorAffinity().size());
    std::vector<std::int64_t> counts;
    for (const std::int64_t k :
         {std::int64_t{1}, std::int64_t{2}, std::int64_t{4}, std::int64_t{8}, processors}) {
        if (k <= processors && std::find(counts.begin(), counts.end(), k) == counts.end()) {
            counts.push_back(k);
        }
    }
    // Every time in microseconds: a ratio is taken of the times as reported, in their units.
    benchmark::RegisterBenchmark("TimedPhase", TimedPhase)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(2)
        ->UseRealTime();
    std::deque<std::string> names;  // the pairings point into these
    std::vector<RatioReport::Pairing> pairings;
    for (const std::int64_t k : counts) {
        const std::string start = "CopiesStart/" + std::to_string(k);
        const std::string round = "CopiesRound/" + std::to_string(k);
        benchmark::RegisterBenchmark(start.c_str(), CopiesStart)
            ->Arg(k)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("CopiesEnd/" + std::to_string(k)).c_str(), CopiesEnd)
            ->Arg(k)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(round.c_str(), CopiesRound)
            ->Arg(k)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        names.push_back("start of " + std::to_string(k) + " copies");
        const char* startLabel = names.back().c_str();
        names.push_back(start);
        const char* startName = names.back().c_str();
        names.push_back("round of " + std::to_string(k) + " copies");
        const char* roundLabel = names.back().c_str();
        names.push_back(round);
        const char* roundName = names.back().c_str();
        pairings.push_back({startLabel, "TimedPhase", startName, 0.01});
        names.push_back("end of " + std::to_string(k) + " copies");
        const char* endLabel = names.back().c_str();
        names.push_back("CopiesEnd/" + std::to_string(k));
        pairings.push_back({endLabel, "TimedPhase", names.back().c_str(), 0.01});
        pairings.push_back({roundLabel, "TimedPhase", roundName, 0.01});
    }
    return RatioReport::main(argc, argv, pairings);
}
