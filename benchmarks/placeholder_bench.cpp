// Placeholder benchmark: the host's own float addition, the baseline of later ratios.
#include <benchmark/benchmark.h>

static void HostFloatAdd(benchmark::State& state) {
    float x = 1.0f;
    for (auto _ : state) {
        x += 1.0f;
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(HostFloatAdd);
BENCHMARK_MAIN();
