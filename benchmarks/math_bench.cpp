// Nanoseconds per call of each math function the workload calls, side by side with the host's libm
// function on the same inputs in the same run; after the runs a table gives each ratio model / libm.
// The inputs are the kind the workload passes (angles and values of magnitude near 1, logarithm
// arguments in 1..3, the workload's own Double argument 3.1415926).
//
// How the libm side is kept honest, the fastest plain host code for the same work:
// - the file is built with -fno-math-errno, so the host calls are the plain libm entry points (or
//   the instructions the compiler puts in their place, such as x * x for pow(x, 2));
// - each timed iteration makes one call per input over an array of 1024 inputs, every call on its
//   own: no call waits for another's result, nothing inside the loop is volatile or goes through
//   DoNotOptimize, and the float stays in its register from the load to the store;
// - each result is stored to its element of an output array, and one ClobberMemory after the 1024
//   calls keeps those stores (and a fresh read of the inputs in the next iteration) alive, so no
//   call can be dropped or hoisted out of the timing loop;
// - the loops are not vectorised (-fno-tree-vectorize, and Clang's -fno-vectorize), on both sides:
//   the program makes one scalar call at a time, and four host squarings in one instruction would
//   time a different piece of work from any call it makes.
// The model side runs the same loop over the same inputs as Single (or Double) patterns.
//
// By default each pair runs five times, interleaved with the others, and the table gives the median
// and range of model / libm over the repetitions (paired by repetition); --benchmark_repetitions and
// --benchmark_min_time override the defaults.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "RatioReport.h"
#include "numeric/Arithmetic.h"
#include "numeric/HostValues.h"
#include "numeric/Math.h"

namespace {

constexpr std::size_t inputCount = 1024;

template <typename H>
using Inputs = std::array<H, inputCount>;

// Deterministic inputs in [low, high).
Inputs<float> inputs(float low, float high) {
    Inputs<float> values{};
    std::uint32_t state = 12345u;
    for (float& v : values) {
        state = state * 1664525u + 1013904223u;
        v = low + (high - low) * static_cast<float>(state >> 8) / 16777216.0f;
    }
    return values;
}

Inputs<double> widened(const Inputs<float>& values) {
    Inputs<double> wide{};
    std::transform(values.begin(), values.end(), wide.begin(),
                   [](float v) { return static_cast<double>(v); });
    return wide;
}

Inputs<float> angles = inputs(-1.6f, 1.6f);
Inputs<float> narrowAngles = inputs(-0.5f, 0.5f);
Inputs<float> midAngles = inputs(0.6f, 1.5f);
Inputs<float> wideAngles = inputs(-1000.0f, 1000.0f);
Inputs<float> values = inputs(-4.0f, 4.0f);
Inputs<float> arguments = inputs(1.0f, 3.0f);
Inputs<float> exponents = inputs(-20.0f, 20.0f);
Inputs<float> bases = inputs(0.1f, 10.0f);
Inputs<double> doubleAngles = widened(angles);
Inputs<double> doubleArguments = widened(arguments);
Inputs<double> workloadDouble = [] {
    Inputs<double> v{};
    v.fill(3.1415926);
    return v;
}();

// The results of the last iteration; only the stores matter.
Inputs<float> hostSingleOut;
Inputs<double> hostDoubleOut;
Inputs<Single> modelSingleOut;
Inputs<Double> modelDoubleOut;

void perCall(benchmark::State& state) {
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(inputCount) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename H, typename F>
void runHost(benchmark::State& state, const Inputs<H>& in, Inputs<H>& out, F function) {
    for (auto _ : state) {
        for (std::size_t i = 0; i < inputCount; ++i) {
            out[i] = function(in[i]);
        }
        benchmark::ClobberMemory();
    }
    perCall(state);
}

template <typename T, typename H, typename F>
void runModel(benchmark::State& state, const Inputs<H>& in, Inputs<T>& out, F function) {
    Inputs<T> args{};
    std::transform(in.begin(), in.end(), args.begin(),
                   [](H v) { return Numeric::Host::fromHost(v); });
    for (auto _ : state) {
        for (std::size_t i = 0; i < inputCount; ++i) {
            out[i] = function(args[i]);
        }
        benchmark::ClobberMemory();
    }
    perCall(state);
}

// Every pair, model against libm, in the order they are defined.
std::vector<RatioReport::Pairing> pairings;

#define VELKRA_PAIR(name, in, hostCall, modelCall)                       \
    void name##Host(benchmark::State& s) {                               \
        runHost(s, in, hostOut(in), [](auto x) { return hostCall; });    \
    }                                                                    \
    void name##Model(benchmark::State& s) {                              \
        runModel(s, in, modelOut(in), [](auto x) { return modelCall; }); \
    }                                                                    \
    BENCHMARK(name##Host);                                               \
    BENCHMARK(name##Model);                                              \
    [[maybe_unused]] const bool name##Paired =                           \
        (pairings.push_back({#name, #name "Host", #name "Model"}), true)

Inputs<float>& hostOut(const Inputs<float>&) { return hostSingleOut; }
Inputs<double>& hostOut(const Inputs<double>&) { return hostDoubleOut; }
Inputs<Single>& modelOut(const Inputs<float>&) { return modelSingleOut; }
Inputs<Double>& modelOut(const Inputs<double>&) { return modelDoubleOut; }

constexpr Single two{0x40000000u};
constexpr Single twoAndThreeQuarters{0x40300000u};

VELKRA_PAIR(floor, values, std::floor(x), Numeric::floor(x));
VELKRA_PAIR(sine, angles, std::sin(x), Numeric::sine(x));
VELKRA_PAIR(sineWide, wideAngles, std::sin(x), Numeric::sine(x));
VELKRA_PAIR(cosine, angles, std::cos(x), Numeric::cosine(x));
VELKRA_PAIR(cosineNarrow, narrowAngles, std::cos(x), Numeric::cosine(x));
VELKRA_PAIR(cosineMid, midAngles, std::cos(x), Numeric::cosine(x));
VELKRA_PAIR(cosineWide, wideAngles, std::cos(x), Numeric::cosine(x));
VELKRA_PAIR(tangent, angles, std::tan(x), Numeric::tangent(x));
VELKRA_PAIR(arctangent, values, std::atan(x), Numeric::arctangent(x));
VELKRA_PAIR(naturalLog, arguments, std::log(x), Numeric::naturalLog(x));
VELKRA_PAIR(exponential, exponents, std::exp(x), Numeric::exponential(x));
VELKRA_PAIR(powerSquare, bases, std::pow(x, 2.0f), Numeric::power(x, two));
VELKRA_PAIR(powerGeneral, bases, std::pow(x, 2.75f), Numeric::power(x, twoAndThreeQuarters));
VELKRA_PAIR(sineDouble, doubleAngles, std::sin(x), Numeric::sine(x));
VELKRA_PAIR(sineDoubleWorkload, workloadDouble, std::sin(x), Numeric::sine(x));
VELKRA_PAIR(naturalLogDouble, doubleArguments, std::log(x), Numeric::naturalLog(x));
VELKRA_PAIR(naturalLogDoubleWorkload, workloadDouble, std::log(x), Numeric::naturalLog(x));

}  // namespace

int main(int argc, char** argv) {
    return RatioReport::main(argc, argv, pairings,
                             {RatioReport::Timing::counter, "ns_per_call", "ns/call"});
}
