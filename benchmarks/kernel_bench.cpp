// The workload's speed: the fill loop, one step and the whole 300,000-step timed phase, against the
// plain rendition of the same work on the host's float and double with the C maths library
// (benchmarks/PlainWorkload.h, which says how it is kept honest), measured in the same run. After the
// runs the ratios are printed, strict kernel over plain rendition, with their targets.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "PlainWorkload.h"
#include "bench/BenchmarkDriver.h"
#include "bench/ProgramState.h"
#include "bench/WorkloadKernel.h"
#include "console/Console.h"
#include "display/GridVideo.h"
#include "numeric/Arithmetic.h"
#include "platform/LinuxClock.h"
#include "platform/Platform.h"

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
    ProgramState::enterStartingState();
    Console::startHook();
    Console::setScreenMode(9);
    Console::setColor(5);
}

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

BENCHMARK(VelkraFillLoop)->Repetitions(5);
BENCHMARK(PlainFillLoop)->Repetitions(5);
BENCHMARK(VelkraStep)->Repetitions(5);
BENCHMARK(PlainStep)->Repetitions(5);
BENCHMARK(VelkraTimedPhase)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
BENCHMARK(PlainTimedPhase)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);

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
    // Real times are in each benchmark's unit: ns for a fill loop of 1000 iterations or a step, ms
    // for a timed phase of 300,000 steps.
    const auto per = [](const std::string& name) {
        if (name.find("TimedPhase") != std::string::npos) {
            return 300'000.0 / 1e6;
        }
        return name.find("FillLoop") != std::string::npos ? 1000.0 : 1.0;
    };
    const auto ratio = [&](const char* strict, const char* plain, const char* unit, double target) {
        const auto s = reporter.seconds.find(strict);
        const auto p = reporter.seconds.find(plain);
        if (s != reporter.seconds.end() && p != reporter.seconds.end() && p->second > 0) {
            const double r = s->second / p->second;
            std::printf("%s %.2f ns/%s, %s %.2f ns/%s, ratio %.2f (target %.2f)%s\n", strict,
                        s->second / per(s->first), unit, plain, p->second / per(p->first), unit, r,
                        target, r <= target ? "" : ", above target");
        }
    };
    ratio("VelkraFillLoop", "PlainFillLoop", "iteration", 1.15);
    ratio("VelkraStep", "PlainStep", "step", 1.3);
    ratio("VelkraTimedPhase", "PlainTimedPhase", "step", 1.3);
    benchmark::Shutdown();
    return 0;
}
