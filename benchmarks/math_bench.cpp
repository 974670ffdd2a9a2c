// Nanoseconds per call of each Single math function, side by side with the host's libm function on
// the same inputs, so each pair gives the ratio model / libm measured in the same run. The inputs are
// the kind the workload passes (angles and values of magnitude near 1, logarithm arguments in 1..3).
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "numeric/Arithmetic.h"
#include "numeric/Math.h"

namespace {

constexpr std::size_t inputCount = 1024;

// Deterministic inputs in [low, high).
std::array<float, inputCount> inputs(float low, float high) {
    std::array<float, inputCount> values{};
    std::uint32_t state = 12345u;
    for (float& v : values) {
        state = state * 1664525u + 1013904223u;
        v = low + (high - low) * static_cast<float>(state >> 8) / 16777216.0f;
    }
    return values;
}

template <typename F>
void runModel(benchmark::State& state, const std::array<float, inputCount>& values, F function) {
    std::array<Single, inputCount> args{};
    for (std::size_t i = 0; i < inputCount; ++i) {
        args[i] = Numeric::Host::fromHost(values[i]);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(function(args[i]));
        i = (i + 1) % inputCount;
    }
}

template <typename F>
void runHost(benchmark::State& state, const std::array<float, inputCount>& values, F function) {
    std::size_t i = 0;
    for (auto _ : state) {
        float x = values[i];
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(function(x));
        i = (i + 1) % inputCount;
    }
}

const auto angles = inputs(-1.6f, 1.6f);
const auto wideAngles = inputs(-1000.0f, 1000.0f);
const auto values = inputs(-4.0f, 4.0f);
const auto logArguments = inputs(1.0f, 3.0f);
const auto exponents = inputs(-20.0f, 20.0f);
const auto bases = inputs(0.1f, 10.0f);

void floorModel(benchmark::State& s) { runModel(s, values, [](Single x) { return Numeric::floor(x); }); }
void floorHost(benchmark::State& s) { runHost(s, values, [](float x) { return std::floor(x); }); }
void sineModel(benchmark::State& s) { runModel(s, angles, [](Single x) { return Numeric::sine(x); }); }
void sineHost(benchmark::State& s) { runHost(s, angles, [](float x) { return std::sin(x); }); }
void sineWideModel(benchmark::State& s) { runModel(s, wideAngles, [](Single x) { return Numeric::sine(x); }); }
void sineWideHost(benchmark::State& s) { runHost(s, wideAngles, [](float x) { return std::sin(x); }); }
void cosineModel(benchmark::State& s) { runModel(s, angles, [](Single x) { return Numeric::cosine(x); }); }
void cosineHost(benchmark::State& s) { runHost(s, angles, [](float x) { return std::cos(x); }); }
void tangentModel(benchmark::State& s) { runModel(s, angles, [](Single x) { return Numeric::tangent(x); }); }
void tangentHost(benchmark::State& s) { runHost(s, angles, [](float x) { return std::tan(x); }); }
void arctangentModel(benchmark::State& s) { runModel(s, values, [](Single x) { return Numeric::arctangent(x); }); }
void arctangentHost(benchmark::State& s) { runHost(s, values, [](float x) { return std::atan(x); }); }
void naturalLogModel(benchmark::State& s) { runModel(s, logArguments, [](Single x) { return Numeric::naturalLog(x); }); }
void naturalLogHost(benchmark::State& s) { runHost(s, logArguments, [](float x) { return std::log(x); }); }
void exponentialModel(benchmark::State& s) { runModel(s, exponents, [](Single x) { return Numeric::exponential(x); }); }
void exponentialHost(benchmark::State& s) { runHost(s, exponents, [](float x) { return std::exp(x); }); }
void powerSquareModel(benchmark::State& s) {
    runModel(s, bases, [](Single x) { return Numeric::power(x, Single{0x40000000u}); });
}
void powerSquareHost(benchmark::State& s) { runHost(s, bases, [](float x) { return std::pow(x, 2.0f); }); }
void powerGeneralModel(benchmark::State& s) {
    runModel(s, bases, [](Single x) { return Numeric::power(x, Single{0x40300000u}); });  // 2.75
}
void powerGeneralHost(benchmark::State& s) { runHost(s, bases, [](float x) { return std::pow(x, 2.75f); }); }

// The two Double functions of the workload, against the host's double functions.
void sineDoubleModel(benchmark::State& s) {
    const Double x{0x400921FB4D12D84Aull};
    for (auto _ : s) {
        Double a = x;
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(Numeric::sine(a));
    }
}
void sineDoubleHost(benchmark::State& s) {
    for (auto _ : s) {
        double a = 3.1415926;
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(std::sin(a));
    }
}
void naturalLogDoubleModel(benchmark::State& s) {
    const Double x{0x400921FB4D12D84Aull};
    for (auto _ : s) {
        Double a = x;
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(Numeric::naturalLog(a));
    }
}
void naturalLogDoubleHost(benchmark::State& s) {
    for (auto _ : s) {
        double a = 3.1415926;
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(std::log(a));
    }
}

}  // namespace

BENCHMARK(floorHost);
BENCHMARK(floorModel);
BENCHMARK(sineHost);
BENCHMARK(sineModel);
BENCHMARK(sineWideHost);
BENCHMARK(sineWideModel);
BENCHMARK(cosineHost);
BENCHMARK(cosineModel);
BENCHMARK(tangentHost);
BENCHMARK(tangentModel);
BENCHMARK(arctangentHost);
BENCHMARK(arctangentModel);
BENCHMARK(naturalLogHost);
BENCHMARK(naturalLogModel);
BENCHMARK(exponentialHost);
BENCHMARK(exponentialModel);
BENCHMARK(powerSquareHost);
BENCHMARK(powerSquareModel);
BENCHMARK(powerGeneralHost);
BENCHMARK(powerGeneralModel);
BENCHMARK(sineDoubleHost);
BENCHMARK(sineDoubleModel);
BENCHMARK(naturalLogDoubleHost);
BENCHMARK(naturalLogDoubleModel);
BENCHMARK_MAIN();
