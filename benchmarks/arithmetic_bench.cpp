// Speed of the strict arithmetic against the host's plain float and double operations, measured in
// the same run: the fill loop's chain (compare, roundToInteger, a 32-bit store, add 1.0) and the
// throughput of Single add, multiply, divide and Double add, multiply. After the runs a table gives
// each strict figure as a ratio to its host baseline.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "numeric/Arithmetic.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t operandCount = 1024;
constexpr std::uint32_t fillPattern = 0x410F'BB1Eu;

// Operands away from both ends of the range, so no operation raises an error or underflows.
template <typename Bits>
std::vector<Bits> operands(std::uint64_t seed) {
    std::vector<Bits> values(operandCount);
    std::uint64_t state = seed;
    for (auto& value : values) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const std::uint64_t r = state >> 11;
        const int exponent = static_cast<int>(r % 41) - 20;
        if constexpr (sizeof(Bits) == 4) {
            const auto bits = static_cast<std::uint32_t>(((r >> 8) & 0x7F'FFFFu) |
                                                          (static_cast<std::uint32_t>(127 + exponent) << 23) |
                                                          ((r & 0x80u) != 0 ? 0x8000'0000u : 0u));
            value = bits;
        } else {
            const std::uint64_t fraction = (r * 0x9E37'79B9'7F4A'7C15ull) & 0x000F'FFFF'FFFF'FFFFull;
            value = fraction | (static_cast<std::uint64_t>(1023 + exponent) << 52) |
                    ((r & 0x80u) != 0 ? 0x8000'0000'0000'0000ull : 0ull);
        }
    }
    return values;
}

const std::vector<std::uint32_t>& singlesX() { static const auto v = operands<std::uint32_t>(1); return v; }
const std::vector<std::uint32_t>& singlesY() { static const auto v = operands<std::uint32_t>(2); return v; }
const std::vector<std::uint64_t>& doublesX() { static const auto v = operands<std::uint64_t>(3); return v; }
const std::vector<std::uint64_t>& doublesY() { static const auto v = operands<std::uint64_t>(4); return v; }

// ---- the fill loop ----

// The host's own rounding to the nearest integer: one conversion instruction on x86.
inline int hostRound(float x) {
#if defined(__x86_64__) || defined(__i386__)
    return _mm_cvtss_si32(_mm_set_ss(x));
#else
    return static_cast<int>(std::lrint(x));
#endif
}

void hostFillLoop(benchmark::State& state) {
    std::array<std::uint32_t, 1001> elements{};
    for (auto _ : state) {
        float counter = 1.0f;
        while (!(counter > 1000.0f)) {
            const auto index = static_cast<std::int16_t>(hostRound(counter));
            elements[static_cast<std::size_t>(index)] = fillPattern;
            counter += 1.0f;
            benchmark::DoNotOptimize(counter);  // keeps the loop scalar, as the strict one is
        }
        benchmark::DoNotOptimize(elements.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void strictFillLoop(benchmark::State& state) {
    std::array<std::uint32_t, 1001> elements{};
    const Single one = Numeric::singleFromBits(0x3F80'0000u);
    const Single limit = Numeric::singleFromBits(0x447A'0000u);  // 1000.0
    for (auto _ : state) {
        Single counter = one;
        while (Numeric::compare(counter, limit) != Numeric::Ordering::greater) {
            const std::int16_t index = Numeric::roundToInteger(counter);
            elements[static_cast<std::size_t>(index)] = fillPattern;
            counter = Numeric::add(counter, one);
            benchmark::DoNotOptimize(counter.bits);
        }
        benchmark::DoNotOptimize(elements.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

// ---- throughput of independent operations ----
// Both forms take bit patterns and hand each result to DoNotOptimize, so neither is vectorised and
// the host baseline pays the same per-element overhead as the strict form.

template <typename Op>
void singleThroughput(benchmark::State& state, Op op) {
    const auto& x = singlesX();
    const auto& y = singlesY();
    for (auto _ : state) {
        for (std::size_t i = 0; i < operandCount; ++i) {
            std::uint32_t r = op(x[i], y[i]);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(operandCount));
}

template <typename Op>
void doubleThroughput(benchmark::State& state, Op op) {
    const auto& x = doublesX();
    const auto& y = doublesY();
    for (auto _ : state) {
        for (std::size_t i = 0; i < operandCount; ++i) {
            std::uint64_t r = op(x[i], y[i]);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(operandCount));
}

float hf(std::uint32_t b) { return std::bit_cast<float>(b); }
double hd(std::uint64_t b) { return std::bit_cast<double>(b); }
std::uint32_t bf(float f) { return std::bit_cast<std::uint32_t>(f); }
std::uint64_t bd(double d) { return std::bit_cast<std::uint64_t>(d); }

void hostSingleAdd(benchmark::State& s) { singleThroughput(s, [](auto a, auto b) { return bf(hf(a) + hf(b)); }); }
void hostSingleMultiply(benchmark::State& s) { singleThroughput(s, [](auto a, auto b) { return bf(hf(a) * hf(b)); }); }
void hostSingleDivide(benchmark::State& s) { singleThroughput(s, [](auto a, auto b) { return bf(hf(a) / hf(b)); }); }
void hostDoubleAdd(benchmark::State& s) { doubleThroughput(s, [](auto a, auto b) { return bd(hd(a) + hd(b)); }); }
void hostDoubleMultiply(benchmark::State& s) { doubleThroughput(s, [](auto a, auto b) { return bd(hd(a) * hd(b)); }); }

void strictSingleAdd(benchmark::State& s) {
    singleThroughput(s, [](auto a, auto b) { return Numeric::add(Single{a}, Single{b}).bits; });
}
void strictSingleMultiply(benchmark::State& s) {
    singleThroughput(s, [](auto a, auto b) { return Numeric::multiply(Single{a}, Single{b}).bits; });
}
void strictSingleDivide(benchmark::State& s) {
    singleThroughput(s, [](auto a, auto b) { return Numeric::divide(Single{a}, Single{b}).bits; });
}
void strictDoubleAdd(benchmark::State& s) {
    doubleThroughput(s, [](auto a, auto b) { return Numeric::add(Double{a}, Double{b}).bits; });
}
void strictDoubleMultiply(benchmark::State& s) {
    doubleThroughput(s, [](auto a, auto b) { return Numeric::multiply(Double{a}, Double{b}).bits; });
}

struct Pairing {
    const char* label;
    const char* host;
    const char* strict;
    double target;
};

constexpr std::array<Pairing, 6> pairings = {{
    {"fill loop (1000 iterations)", "Host/FillLoop", "Strict/FillLoop", 1.5},
    {"Single add", "Host/SingleAdd", "Strict/SingleAdd", 2.0},
    {"Single multiply", "Host/SingleMultiply", "Strict/SingleMultiply", 2.0},
    {"Single divide", "Host/SingleDivide", "Strict/SingleDivide", 2.0},
    {"Double add", "Host/DoubleAdd", "Strict/DoubleAdd", 2.0},
    {"Double multiply", "Host/DoubleMultiply", "Strict/DoubleMultiply", 2.0},
}};

// The console report, plus the CPU time per iteration of every plain run for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median is kept, otherwise the one run.
        for (const auto& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                auto& slot = times_[run.run_name.function_name];
                if (median || slot.second == false) {
                    slot = {run.GetAdjustedCPUTime(), median};
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const {
        std::printf("\n%-30s %12s %12s %8s %8s\n", "strict against host", "host", "strict", "ratio",
                    "target");
        for (const auto& p : pairings) {
            const auto host = times_.find(p.host);
            const auto strict = times_.find(p.strict);
            if (host == times_.end() || strict == times_.end() || host->second.first <= 0.0) {
                continue;
            }
            const double ratio = strict->second.first / host->second.first;
            std::printf("%-30s %12.1f %12.1f %7.2fx %7.1fx%s\n", p.label, host->second.first, strict->second.first,
                        ratio, p.target, ratio <= p.target ? "" : "  (above target)");
        }
    }

private:
    std::map<std::string, std::pair<double, bool>> times_;  // time, from a median
};

// Five short repetitions each; the ratio table uses their medians, which a busy machine disturbs
// less than a single long run.
void measured(benchmark::internal::Benchmark* b) { b->MinTime(0.1)->Repetitions(5)->DisplayAggregatesOnly(true); }

}  // namespace

BENCHMARK(hostFillLoop)->Name("Host/FillLoop")->Apply(measured);
BENCHMARK(strictFillLoop)->Name("Strict/FillLoop")->Apply(measured);
BENCHMARK(hostSingleAdd)->Name("Host/SingleAdd")->Apply(measured);
BENCHMARK(strictSingleAdd)->Name("Strict/SingleAdd")->Apply(measured);
BENCHMARK(hostSingleMultiply)->Name("Host/SingleMultiply")->Apply(measured);
BENCHMARK(strictSingleMultiply)->Name("Strict/SingleMultiply")->Apply(measured);
BENCHMARK(hostSingleDivide)->Name("Host/SingleDivide")->Apply(measured);
BENCHMARK(strictSingleDivide)->Name("Strict/SingleDivide")->Apply(measured);
BENCHMARK(hostDoubleAdd)->Name("Host/DoubleAdd")->Apply(measured);
BENCHMARK(strictDoubleAdd)->Name("Strict/DoubleAdd")->Apply(measured);
BENCHMARK(hostDoubleMultiply)->Name("Host/DoubleMultiply")->Apply(measured);
BENCHMARK(strictDoubleMultiply)->Name("Strict/DoubleMultiply")->Apply(measured);

int main(int argc, char** argv) {
    Numeric::prepareHost();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
