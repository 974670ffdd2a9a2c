// Speed of the strict arithmetic against the host's plain float and double operations, measured in
// the same run: the fill loop's chain (compare, roundToInteger, a 32-bit store, add 1.0), chains of
// dependent Single and Double operations, and the throughput of independent ones. After the runs a
// table gives each strict figure as a ratio to its host baseline.
//
// How the host baselines are kept honest (each is the fastest plain code for the same work):
// - locals stay in registers; nothing inside a dependency chain is volatile or passes through
//   DoNotOptimize, whose constraint would move a float through memory or a general register;
// - constants enter once per run of the loop through an empty asm (Numeric::Host::opaque, no
//   instruction), so the compiler can neither fold them nor pre-compute the loop;
// - work is kept alive after it is done: results go to an array whose address escapes after the
//   loop, and a chain's last value goes through DoNotOptimize once, after the loop;
// - the target is built with -fno-math-errno (benchmarks/CMakeLists.txt), so lrintf and the like
//   are single instructions, and independent operations may be vectorised, as a plain loop is.
// The strict forms do the same work under the same rules, so a ratio measures the model's cost.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "RatioReport.h"
#include "numeric/Arithmetic.h"
#include "numeric/HostValues.h"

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
            value = Numeric::Fields::pack<Single>((r & 0x80u) != 0,
                                                  Numeric::fieldOfPower<Single>(exponent),
                                                  static_cast<std::uint32_t>(r >> 8))
                        .bits;
        } else {
            value = Numeric::Fields::pack<Double>((r & 0x80u) != 0,
                                                  Numeric::fieldOfPower<Double>(exponent),
                                                  r * 0x9E37'79B9'7F4A'7C15ull)
                        .bits;
        }
    }
    return values;
}

const std::vector<std::uint32_t>& singlesX() {
    static const auto v = operands<std::uint32_t>(1);
    return v;
}
const std::vector<std::uint32_t>& singlesY() {
    static const auto v = operands<std::uint32_t>(2);
    return v;
}
const std::vector<std::uint64_t>& doublesX() {
    static const auto v = operands<std::uint64_t>(3);
    return v;
}
const std::vector<std::uint64_t>& doublesY() {
    static const auto v = operands<std::uint64_t>(4);
    return v;
}

// ---- the fill loop ----

// A value the compiler must treat as unknown: an empty asm that claims to change it, in the register
// class it lives in. It costs no instruction and no load.
float launder(float value) { return Numeric::Host::opaque(value); }
double launder(double value) { return Numeric::Host::opaque(value); }
Single launder(Single value) {
    return Numeric::Host::fromHost(launder(Numeric::Host::toHost(value)));
}
Double launder(Double value) {
    return Numeric::Host::fromHost(launder(Numeric::Host::toHost(value)));
}

// A chain's last value kept alive, once, after the loop, from the register it is in.
void keepAlive(float value) { benchmark::DoNotOptimize(value); }
void keepAlive(double value) { benchmark::DoNotOptimize(value); }
void keepAlive(const Single& value) { keepAlive(Numeric::Host::toHost(value)); }
void keepAlive(const Double& value) { keepAlive(Numeric::Host::toHost(value)); }

void hostFillLoop(benchmark::State& state) {
    std::array<std::uint32_t, 1001> elements{};
    for (auto _ : state) {
        const float one = launder(1.0f);
        const float limit = launder(1000.0f);
        const std::uint32_t pattern = fillPattern;
        float counter = one;
        while (!(counter > limit)) {
            elements[static_cast<std::size_t>(std::lrint(counter))] = pattern;
            counter += one;
        }
        keepAlive(counter);
        benchmark::DoNotOptimize(elements.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void strictFillLoop(benchmark::State& state) {
    std::array<std::uint32_t, 1001> elements{};
    for (auto _ : state) {
        const Single one = launder(Numeric::singleFromBits(0x3F80'0000u));
        const Single limit = launder(Numeric::singleFromBits(0x447A'0000u));  // 1000.0
        // Tested before the first run of the body and after every addition, as the kernel's loop.
        Single counter = one;
        if (Numeric::compare(counter, limit) != Numeric::Ordering::greater) {
            do {
                const std::int16_t index = Numeric::roundToInteger(counter);
                elements[static_cast<std::size_t>(index)] = fillPattern;
                counter = Numeric::add(counter, one);
            } while (Numeric::compare(counter, limit) != Numeric::Ordering::greater);
        }
        keepAlive(counter);
        benchmark::DoNotOptimize(elements.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

// The same loop as the kernel runs it: start, step and limit tested once, and then the operations
// that need no test inside (numeric/Arithmetic.h says why).
void countingFillLoop(benchmark::State& state) {
    std::array<std::uint32_t, 1001> elements{};
    for (auto _ : state) {
        const Single one = launder(Numeric::singleFromBits(0x3F80'0000u));
        const Single limit = launder(Numeric::singleFromBits(0x447A'0000u));  // 1000.0
        Single counter = one;
        if (!Numeric::countsWithinIntegers(one, one, limit)) {
            state.SkipWithError("the fill loop's constants do not count within the integers");
            break;
        }
        if (Numeric::compare(counter, limit) != Numeric::Ordering::greater) {
            do {
                const std::int16_t index = Numeric::Counting::roundToInteger(counter);
                elements[static_cast<std::size_t>(index)] = fillPattern;
                counter = Numeric::Counting::add(counter, one);
            } while (!Numeric::Counting::greater(counter, limit));
        }
        keepAlive(counter);
        benchmark::DoNotOptimize(elements.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

// ---- chains of dependent operations ----
// Each operation consumes the one before, as the workload's statements do: the figure is the
// latency of one operation.

template <typename T, typename Bits, typename Op>
void chain(benchmark::State& state, const std::vector<Bits>& operands, T start, Op op) {
    for (auto _ : state) {
        T value = launder(start);
        for (const Bits b : operands) {
            value = op(value, b);
        }
        keepAlive(value);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(operands.size()));
}

float hf(std::uint32_t b) { return std::bit_cast<float>(b); }
double hd(std::uint64_t b) { return std::bit_cast<double>(b); }
std::uint32_t bf(float f) { return std::bit_cast<std::uint32_t>(f); }
std::uint64_t bd(double d) { return std::bit_cast<std::uint64_t>(d); }

// Factors in [1, 2) and (1/2, 1] alternately, so that a chain of products neither overflows nor
// underflows.
const std::vector<std::uint32_t>& singleFactors() {
    static const auto v = [] {
        std::vector<std::uint32_t> f = singlesX();
        for (std::size_t i = 0; i < f.size(); ++i) {
            f[i] = (f[i] & 0x007F'FFFFu) | ((i % 2 == 0) ? 0x3F80'0000u : 0x3F00'0000u);
        }
        return f;
    }();
    return v;
}

void hostSingleAddChain(benchmark::State& s) {
    chain(s, singlesX(), 1.0f, [](float a, std::uint32_t b) { return a + hf(b); });
}
void hostSingleMultiplyChain(benchmark::State& s) {
    chain(s, singleFactors(), 1.0f, [](float a, std::uint32_t b) { return a * hf(b); });
}
void hostDoubleAddChain(benchmark::State& s) {
    chain(s, doublesX(), 1.0, [](double a, std::uint64_t b) { return a + hd(b); });
}

// The strict chains are written out, each value taken by the next operation where it is.
void strictSingleAddChain(benchmark::State& state) {
    const auto& operands = singlesX();
    for (auto _ : state) {
        Single value = launder(Single{0x3F80'0000u});
        for (const std::uint32_t b : operands) {
            value = Numeric::add(value, Single{b});
        }
        keepAlive(value);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(operands.size()));
}
void strictSingleMultiplyChain(benchmark::State& state) {
    const auto& operands = singleFactors();
    for (auto _ : state) {
        Single value = launder(Single{0x3F80'0000u});
        for (const std::uint32_t b : operands) {
            value = Numeric::multiply(value, Single{b});
        }
        keepAlive(value);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(operands.size()));
}
void strictDoubleAddChain(benchmark::State& state) {
    const auto& operands = doublesX();
    for (auto _ : state) {
        Double value = launder(Double{0x3FF0'0000'0000'0000ull});
        for (const std::uint64_t b : operands) {
            value = Numeric::add(value, Double{b});
        }
        keepAlive(value);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(operands.size()));
}

// ---- throughput of independent operations ----
// Both forms read bit patterns and write each result to an output array whose address escapes after
// the loop. The host form is free to vectorise, as plain code would be.

template <typename Bits, typename Op>
void throughput(benchmark::State& state, const std::vector<Bits>& x, const std::vector<Bits>& y,
                Op op) {
    std::vector<Bits> out(operandCount);
    for (auto _ : state) {
        for (std::size_t i = 0; i < operandCount; ++i) {
            out[i] = op(x[i], y[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(operandCount));
}

template <typename Op>
void singleThroughput(benchmark::State& state, Op op) {
    throughput(state, singlesX(), singlesY(), op);
}
template <typename Op>
void doubleThroughput(benchmark::State& state, Op op) {
    throughput(state, doublesX(), doublesY(), op);
}

void hostSingleAdd(benchmark::State& s) {
    singleThroughput(s, [](auto a, auto b) { return bf(hf(a) + hf(b)); });
}
void hostSingleMultiply(benchmark::State& s) {
    singleThroughput(s, [](auto a, auto b) { return bf(hf(a) * hf(b)); });
}
void hostSingleDivide(benchmark::State& s) {
    singleThroughput(s, [](auto a, auto b) { return bf(hf(a) / hf(b)); });
}
void hostDoubleAdd(benchmark::State& s) {
    doubleThroughput(s, [](auto a, auto b) { return bd(hd(a) + hd(b)); });
}
void hostDoubleMultiply(benchmark::State& s) {
    doubleThroughput(s, [](auto a, auto b) { return bd(hd(a) * hd(b)); });
}

void strictSingleAdd(benchmark::State& s) {
    singleThroughput(s, [](auto a, auto b) { return Numeric::add(Single{a}, Single{b}).bits; });
}
void strictSingleMultiply(benchmark::State& s) {
    singleThroughput(s,
                     [](auto a, auto b) { return Numeric::multiply(Single{a}, Single{b}).bits; });
}
void strictSingleDivide(benchmark::State& s) {
    singleThroughput(s, [](auto a, auto b) { return Numeric::divide(Single{a}, Single{b}).bits; });
}
void strictDoubleAdd(benchmark::State& s) {
    doubleThroughput(s, [](auto a, auto b) { return Numeric::add(Double{a}, Double{b}).bits; });
}
void strictDoubleMultiply(benchmark::State& s) {
    doubleThroughput(s,
                     [](auto a, auto b) { return Numeric::multiply(Double{a}, Double{b}).bits; });
}

// A target of 0 is shown without one: the host's vectorised throughput is the honest figure to set
// the strict scalar operations against, but the workload never runs independent operations; and
// its fill loop is the counting one, so the loop with every test only shows what the tests cost.
constexpr RatioReport::Pairing pairings[] = {
    {"fill loop (1000 iterations)", "Host/FillLoop", "Strict/CountingFillLoop", 1.15},
    {"fill loop, every test", "Host/FillLoop", "Strict/FillLoop", 0.0},
    {"Single add chain", "Host/SingleAddChain", "Strict/SingleAddChain", 1.15},
    {"Single multiply chain", "Host/SingleMultiplyChain", "Strict/SingleMultiplyChain", 1.15},
    {"Double add chain", "Host/DoubleAddChain", "Strict/DoubleAddChain", 1.15},
    {"Single add, independent", "Host/SingleAdd", "Strict/SingleAdd", 0.0},
    {"Single multiply, independent", "Host/SingleMultiply", "Strict/SingleMultiply", 0.0},
    {"Single divide, independent", "Host/SingleDivide", "Strict/SingleDivide", 0.0},
    {"Double add, independent", "Host/DoubleAdd", "Strict/DoubleAdd", 0.0},
    {"Double multiply, independent", "Host/DoubleMultiply", "Strict/DoubleMultiply", 0.0},
};

}  // namespace

BENCHMARK(hostFillLoop)->Name("Host/FillLoop");
BENCHMARK(strictFillLoop)->Name("Strict/FillLoop");
BENCHMARK(countingFillLoop)->Name("Strict/CountingFillLoop");
BENCHMARK(hostSingleAddChain)->Name("Host/SingleAddChain");
BENCHMARK(strictSingleAddChain)->Name("Strict/SingleAddChain");
BENCHMARK(hostSingleMultiplyChain)->Name("Host/SingleMultiplyChain");
BENCHMARK(strictSingleMultiplyChain)->Name("Strict/SingleMultiplyChain");
BENCHMARK(hostDoubleAddChain)->Name("Host/DoubleAddChain");
BENCHMARK(strictDoubleAddChain)->Name("Strict/DoubleAddChain");
BENCHMARK(hostSingleAdd)->Name("Host/SingleAdd");
BENCHMARK(strictSingleAdd)->Name("Strict/SingleAdd");
BENCHMARK(hostSingleMultiply)->Name("Host/SingleMultiply");
BENCHMARK(strictSingleMultiply)->Name("Strict/SingleMultiply");
BENCHMARK(hostSingleDivide)->Name("Host/SingleDivide");
BENCHMARK(strictSingleDivide)->Name("Strict/SingleDivide");
BENCHMARK(hostDoubleAdd)->Name("Host/DoubleAdd");
BENCHMARK(strictDoubleAdd)->Name("Strict/DoubleAdd");
BENCHMARK(hostDoubleMultiply)->Name("Host/DoubleMultiply");
BENCHMARK(strictDoubleMultiply)->Name("Strict/DoubleMultiply");

// The strict operations are timed by CPU time, as plain code's would be.
int main(int argc, char** argv) {
    return RatioReport::main(argc, argv, pairings, {RatioReport::Timing::cpu});
}
