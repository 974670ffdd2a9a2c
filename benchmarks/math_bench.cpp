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
#include <map>
#include <string>
#include <vector>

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

#define VELKRA_PAIR(name, in, hostCall, modelCall)                       \
    void name##Host(benchmark::State& s) {                               \
        runHost(s, in, hostOut(in), [](auto x) { return hostCall; });    \
    }                                                                    \
    void name##Model(benchmark::State& s) {                              \
        runModel(s, in, modelOut(in), [](auto x) { return modelCall; }); \
    }                                                                    \
    BENCHMARK(name##Host);                                               \
    BENCHMARK(name##Model)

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

// The console table as usual, then model / libm for every pair, paired by repetition.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) {
                continue;
            }
            const auto counter = run.counters.find("ns_per_call");
            if (counter != run.counters.end()) {
                times_[run.run_name.function_name].push_back(counter->second.value);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-26s %12s %12s %8s %17s\n", "function", "libm ns/call", "model ns/call",
                    "ratio", "range");
        for (const auto& [name, hostTimes] : times_) {
            const std::string suffix = "Host";
            if (name.size() <= suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
                continue;
            }
            const std::string base = name.substr(0, name.size() - suffix.size());
            const auto model = times_.find(base + "Model");
            if (model == times_.end()) {
                continue;
            }
            const std::vector<double>& modelTimes = model->second;
            std::vector<double> ratios;
            for (std::size_t i = 0; i < std::min(hostTimes.size(), modelTimes.size()); ++i) {
                ratios.push_back(modelTimes[i] / hostTimes[i]);
            }
            std::printf("%-26s %12.2f %12.2f %8.2f %8.2f..%-7.2f\n", base.c_str(),
                        median(hostTimes), median(modelTimes), median(ratios),
                        *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()));
        }
    }

private:
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    // Five interleaved repetitions of 0.1 s unless asked otherwise: the ratios then come from the
    // same minutes of a busy machine.
    std::vector<char*> args(argv, argv + argc);
    auto given = [&](const char* flag) {
        return std::any_of(args.begin(), args.end(),
                           [&](const char* a) { return std::string(a).rfind(flag, 0) == 0; });
    };
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::string minTime = "--benchmark_min_time=0.1";
    if (!given("--benchmark_repetitions")) {
        args.push_back(repetitions.data());
        args.push_back(interleaving.data());
    }
    if (!given("--benchmark_min_time")) {
        args.push_back(minTime.data());
    }
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
