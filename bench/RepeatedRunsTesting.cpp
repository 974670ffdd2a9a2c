// The tests' watched series.
#include "bench/RepeatedRunsTesting.h"

#include "bench/RepeatedRunsSeries.h"

namespace RepeatedRuns {

Outcome measure(std::uint32_t total, Platform::MonotonicClock& clock, Platform::RunProbe& probe,
                const BeforeRun& beforeRun, BenchmarkDriver::PassHook hook) {
    return detail::measure(total, clock, probe, beforeRun,
                           [hook] { BenchmarkDriver::timedPhase(hook); });
}

int start(const CommandLine::RunOptions& options, BenchmarkDriver::PassHook hook) {
    return detail::start(options, [hook](const BenchmarkDriver::PassWatch& watch) {
        BenchmarkDriver::timedPhase(hook, watch);
    });
}

}  // namespace RepeatedRuns
