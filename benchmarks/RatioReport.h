// What every benchmark binary here prints after Google Benchmark's table: for each pairing of a
// baseline and the code measured against it, both times (median of the repetitions, then their
// range), the ratio of the paired repetitions (median, then range) and the verdict against the
// target. And the one main they share: five repetitions, interleaved, of at least 0.1 s each unless
// the command line or a benchmark says otherwise.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "numeric/Arithmetic.h"

namespace RatioReport {

struct Pairing {
    const char* label;
    const char* baseline;  // benchmark names
    const char* measured;
    double target = 0.0;  // the highest median ratio that meets it; 0: none
    double limit = 0.0;  // the highest median time of the measured code, in its unit; 0: none
};

// How a repetition is timed: its real time per iteration, its CPU time, or a counter it sets.
struct Timing {
    enum Kind { real, cpu, counter } kind = real;
    const char* counterName = nullptr;
    const char* counterUnit = nullptr;
};

class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter(std::span<const Pairing> pairings, Timing timing)
        : pairings_(pairings), timing_(timing) {}

    // Keeps every repetition's time; the console shows the aggregates when there are repetitions.
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate) {
                shown.push_back(run);
                continue;
            }
            if (run.error_occurred || run.iterations == 0) {
                continue;
            }
            if (const double t = timeOf(run); t > 0.0) {
                Series& series = series_[run.run_name.function_name];
                series.times.push_back(t);
                series.unit = unitOf(run);
            }
        }
        ConsoleReporter::ReportRuns(shown.empty() ? runs : shown);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-32s %-26s %-26s %-20s %s\n", "measured against baseline", "baseline",
                    "measured", "ratio", "target");
        for (const Pairing& p : pairings_) {
            const auto base = series_.find(p.baseline);
            const auto measured = series_.find(p.measured);
            if (base == series_.end() || measured == series_.end()) {
                continue;
            }
            std::vector<double> ratios;
            const std::vector<double>& b = base->second.times;
            const std::vector<double>& m = measured->second.times;
            for (std::size_t i = 0; i < std::min(b.size(), m.size()); ++i) {
                ratios.push_back(m[i] / b[i]);
            }
            const Spread ratio = spreadOf(ratios);
            const Spread measuredTime = spreadOf(m);
            std::string verdict = "-";
            if (p.target > 0.0) {
                verdict = format("%.2fx", p.target) +
                          (ratio.median <= p.target ? "" : "  (above target)");
            }
            if (p.limit > 0.0) {
                verdict = format("at most %.0f %s", p.limit, measured->second.unit.c_str()) +
                          (measuredTime.median <= p.limit ? "" : "  (above target)");
            }
            std::printf("%-32s %-26s %-26s %-20s %s\n", p.label,
                        shown(spreadOf(b), base->second.unit).c_str(),
                        shown(measuredTime, measured->second.unit).c_str(),
                        // A share of a baseline (an overhead) keeps its digits.
                        format(ratio.max < 0.1 ? "%.4fx (%.4f-%.4f)" : "%.2fx (%.2f-%.2f)",
                               ratio.median, ratio.min, ratio.max)
                            .c_str(),
                        verdict.c_str());
        }
    }

private:
    struct Series {
        std::vector<double> times;
        std::string unit;
    };
    struct Spread {
        double median = 0.0;
        double min = 0.0;
        double max = 0.0;
    };

    static Spread spreadOf(std::vector<double> v) {
        if (v.empty()) {
            return {};
        }
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return {n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.front(), v.back()};
    }

    template <typename... Values>
    static std::string format(const char* pattern, Values... values) {
        char text[96];
        std::snprintf(text, sizeof text, pattern, values...);
        return text;
    }

    static std::string shown(const Spread& s, const std::string& unit) {
        return format("%.1f (%.1f-%.1f) %s", s.median, s.min, s.max, unit.c_str());
    }

    double timeOf(const Run& run) const {
        switch (timing_.kind) {
        case Timing::real:
            return run.GetAdjustedRealTime();
        case Timing::cpu:
            return run.GetAdjustedCPUTime();
        case Timing::counter:
            break;
        }
        const auto found = run.counters.find(timing_.counterName);
        return found == run.counters.end() ? 0.0 : found->second.value;
    }

    std::string unitOf(const Run& run) const {
        return timing_.kind == Timing::counter ? timing_.counterUnit
                                               : benchmark::GetTimeUnitString(run.time_unit);
    }

    std::span<const Pairing> pairings_;
    Timing timing_;
    std::map<std::string, Series> series_;
};

// The main of a benchmark binary, in the floating-point state the program runs in.
inline int main(int argc, char** argv, std::span<const Pairing> pairings, Timing timing = {}) {
    Numeric::prepareHost();
    std::vector<char*> args(argv, argv + argc);
    const auto given = [&](const char* flag) {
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
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    Reporter reporter(pairings, timing);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace RatioReport
