// The workload's speed: one step and the whole 300,000-step timed phase, against a plain rendition
// of the same 14 statements on the host's float and double with the C maths library, measured in
// the same run. After the runs the ratios are printed: strict model over plain rendition.
//
// The plain rendition does the same work: its variables and constants are volatile as well, so
// every constant expression is computed again in every step; each step frees and obtains zeroed
// storage three times and stores 1000 elements through a counted float loop.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("no-math-errno")
#endif

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace Plain {

volatile float passIndex, stepIndex, scratchX, workY, scratchZ, fillIndex;
volatile float one = 1.0f, two = 2.0f, ten = 10.0f, ln1024Argument = 1024.0f, fillLimit = 1000.0f;
volatile float fillValue = 8.983183f;
volatile double piApprox = 3.1415926, resetBound = 1000000.0;
float* fillArray = nullptr;
std::uint32_t generator = 0x050000;

float random(float x) {
    if (x > 0.0f) {
        generator = (generator * 0xFD43FDu + 0xC39EC3u) & 0xFF'FFFFu;
    }
    return static_cast<float>(generator) / 16777216.0f;
}

void redimension(std::size_t elements) {
    std::free(fillArray);
    fillArray = static_cast<float*>(std::calloc(elements, sizeof(float)));
}

void step() {
    scratchX = static_cast<float>(std::log(piApprox) + static_cast<double>(stepIndex - stepIndex));
    workY = std::sin(std::cos(std::tan(std::atan(static_cast<float>(passIndex)))));
    scratchZ = std::floor(static_cast<float>(workY)) + std::floor(workY + two);
    const float r = random(ten);
    workY = static_cast<float>(static_cast<double>(r * workY) - std::sin(static_cast<double>(piApprox)));
    scratchZ = std::floor(std::log(static_cast<float>(ln1024Argument)));
    scratchZ = std::log(workY + two);
    if (static_cast<double>(workY) > resetBound) {
        workY = one;
    }
    if (!(workY > ten)) {
        workY = one;
    }
    workY = (workY + workY) / ((workY - workY) + workY);
    workY = std::pow(static_cast<float>(workY), static_cast<float>(two));
    redimension(1000);
    for (fillIndex = one; !(fillIndex > fillLimit); fillIndex = fillIndex + one) {
        fillArray[std::lrint(static_cast<float>(fillIndex)) - 1] = fillValue;
    }
    redimension(300);
    redimension(10);
}

void timedPhase(char (&progress)[32]) {
    for (float pass = 1.0f; !(pass > 1000.0f); pass += 1.0f) {
        passIndex = pass;
        std::snprintf(progress, sizeof progress, "Progress: %g %%  ", std::floor(pass / 2.0f) / 5.0f);
        benchmark::DoNotOptimize(progress);
        for (stepIndex = one; !(stepIndex > 300.0f); stepIndex = stepIndex + one) {
            step();
        }
    }
}

}  // namespace Plain

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif

#include "bench/BenchmarkDriver.h"
#include "bench/ProgramState.h"
#include "bench/WorkloadKernel.h"
#include "console/Console.h"
#include "numeric/Arithmetic.h"
#include "numeric/Random.h"
#include "platform/GridVideo.h"
#include "platform/LinuxClock.h"
#include "platform/Platform.h"
#include "runtime/DynamicArray.h"

namespace {

// Standard output that is the console and swallows what is written to it.
class QuietProcess final : public Platform::Process {
public:
    bool standardInputIsConsole() override { return true; }
    bool standardOutputIsConsole() override { return true; }
    bool writeOutput(const char*, std::size_t) override { return true; }
    bool flushOutput() override { return true; }
    void writeError(const char*, std::size_t) override {}
    [[noreturn]] void exit(int status) override { std::exit(status); }
};

Platform::GridVideo grid;
Platform::LinuxClock clock;
QuietProcess process;

void startVelkra() {
    Platform::install(Platform::Devices{.video = &grid, .clock = &clock, .process = &process});
    Program::reset();
    Numeric::randomState() = RandomState{};
    const std::array<ArrayBounds, 1> bounds{ArrayBounds{1, 1000}};
    DynamicArray::dimension(Program::fillArray, ArrayKind::far, 1, 4, bounds);
    Console::startHook();
    Console::setScreenMode(9);
    Console::setColor(5);
}

void VelkraStep(benchmark::State& state) {
    startVelkra();
    int k = 0;
    for (auto _ : state) {
        Program::passIndex.set(Numeric::singleFromInteger(k / 300 + 1));
        Program::stepIndex.set(Numeric::singleFromInteger(k % 300 + 1));
        WorkloadKernel::step();
        k = (k + 1) % 300'000;
    }
    state.SetItemsProcessed(state.iterations());
}

void PlainStep(benchmark::State& state) {
    Plain::generator = 0x050000;
    Plain::redimension(1000);
    int k = 0;
    for (auto _ : state) {
        Plain::passIndex = static_cast<float>(k / 300 + 1);
        Plain::stepIndex = static_cast<float>(k % 300 + 1);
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
    state.counters["ns/step"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 300'000.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PlainTimedPhase(benchmark::State& state) {
    Plain::generator = 0x050000;
    Plain::redimension(1000);
    char progress[32];
    for (auto _ : state) {
        Plain::timedPhase(progress);
    }
    state.counters["ns/step"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 300'000.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(VelkraStep);
BENCHMARK(PlainStep);
BENCHMARK(VelkraTimedPhase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainTimedPhase)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps each benchmark's fastest real time per iteration (over --benchmark_repetitions, when
// given: on a busy machine the fastest run is the least disturbed), so the ratios can be printed
// after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const std::string name = run.run_name.function_name;
                const double t = run.GetAdjustedRealTime();
                const auto found = seconds.find(name);
                if (found == seconds.end() || t < found->second) {
                    seconds[name] = t;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Real times are in each benchmark's unit: ns for a step, ms for a timed phase of 300,000.
    const auto steps = [](const std::string& name) {
        return name.find("TimedPhase") != std::string::npos ? 300'000.0 / 1e6 : 1.0;
    };
    const auto ratio = [&](const char* strict, const char* plain) {
        const auto s = reporter.seconds.find(strict);
        const auto p = reporter.seconds.find(plain);
        if (s != reporter.seconds.end() && p != reporter.seconds.end() && p->second > 0) {
            std::printf("%s %.0f ns/step, %s %.0f ns/step, ratio %.2f\n", strict,
                        s->second / steps(s->first), plain, p->second / steps(p->first),
                        s->second / p->second);
        }
    };
    ratio("VelkraStep", "PlainStep");
    ratio("VelkraTimedPhase", "PlainTimedPhase");
    benchmark::Shutdown();
    return 0;
}
