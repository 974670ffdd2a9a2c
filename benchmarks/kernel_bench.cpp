// The workload's speed: the fill loop, one step and the whole 300,000-step timed phase, against the
// plain rendition of the same work on the host's float and double with the C maths library
// (benchmarks/PlainWorkload.h, which says how it is kept honest), measured in the same run. After the
// runs the ratios are printed, strict kernel over plain rendition, with their targets.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlainWorkload.h"
#include "QuietStart.h"
#include "RatioReport.h"
#include "bench/BenchmarkDriver.h"
#include "bench/ProgramState.h"
#include "bench/WorkloadKernel.h"
#include "numeric/Arithmetic.h"

namespace {

using QuietStart::startVelkra;

// Statement 12 alone, on an array of 1 to 1000: 1000 iterations.
void VelkraFillLoop(benchmark::State& state) {
    startVelkra();
    for (auto _ : state) {
        WorkloadKernel::fill();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void PlainFillLoop(benchmark::State& state) {
    Plain::start();
    for (auto _ : state) {
        Plain::fill(Plain::fresh(1.0f), Plain::fresh(1000.0f), Plain::fresh(8.983183f));
        benchmark::DoNotOptimize(Plain::fillArray);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void VelkraStep(benchmark::State& state) {
    startVelkra();
    int k = 0;
    for (auto _ : state) {
        ProgramState::passIndex.set(Numeric::singleFromInteger(k / 300 + 1));
        ProgramState::stepIndex.set(Numeric::singleFromInteger(k % 300 + 1));
        WorkloadKernel::step();
        k = (k + 1) % 300'000;
    }
    state.SetItemsProcessed(state.iterations());
}

void PlainStep(benchmark::State& state) {
    Plain::start();
    int k = 0;
    for (auto _ : state) {
        Plain::store(Plain::passIndex, static_cast<float>(k / 300 + 1));
        Plain::store(Plain::stepIndex, static_cast<float>(k % 300 + 1));
        Plain::step();
        k = (k + 1) % 300'000;
    }
    state.SetItemsProcessed(state.iterations());
}

void VelkraTimedPhase(benchmark::State& state) {
    startVelkra();
    for (auto _ : state) {
        BenchmarkDriver::timedPhase();
    }
    state.counters["ns/step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 300'000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PlainTimedPhase(benchmark::State& state) {
    Plain::start();
    char line[32];
    for (auto _ : state) {
        // The progress line is formatted at every pass, as the program prints it.
        Plain::timedPhase([&line](float value) {
            std::snprintf(line, sizeof line, "Progress: %g %%  ", static_cast<double>(value));
            benchmark::DoNotOptimize(line);
        });
    }
    state.counters["ns/step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 300'000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(VelkraFillLoop);
BENCHMARK(PlainFillLoop);
BENCHMARK(VelkraStep);
BENCHMARK(PlainStep);
BENCHMARK(VelkraTimedPhase)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
BENCHMARK(PlainTimedPhase)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);

// Each a run of 1000 iterations of the fill loop, one step, or a timed phase of 300,000 steps.
constexpr RatioReport::Pairing pairings[] = {
    {"fill loop", "PlainFillLoop", "VelkraFillLoop", 1.15},
    {"step", "PlainStep", "VelkraStep", 1.3},
    {"timed phase", "PlainTimedPhase", "VelkraTimedPhase", 1.3},
};

}  // namespace

int main(int argc, char** argv) { return RatioReport::main(argc, argv, pairings); }
