// The tests' watched series.
#include "bench/RepeatedRunsTesting.h"

#include <unistd.h>

#include "bench/ProgramState.h"
#include "bench/RepeatedRunsSeries.h"
#include "platform/HostConditions.h"

namespace RepeatedRuns {

// Runs the repeated-runs loop and series with the tests' hook inside the timed phase. Each
// overload wraps BenchmarkDriver::timedPhase in a lambda and passes it to the detail template of
// the same name, so the tests go through the same loop and ending as the program.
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

int start(const CommandLine::RunOptions& options, BenchmarkDriver::PassHook hook,
          unsigned flippedOnProcessor) {
    // Read before detail::start makes the copies, so that a copy finds a different getpid() in the
    // lambda.
    const pid_t series = getpid();
    return detail::start(
        options, [hook, series, flippedOnProcessor](const BenchmarkDriver::PassWatch& watch) {
            BenchmarkDriver::timedPhase(hook, watch);
            // A copy is another process, bound to its one processor; the one copy's runs are not.
            if (getpid() != series &&
                Platform::processorAffinity() == std::vector<unsigned>{flippedOnProcessor}) {
                // Flipped after the timed phase but before measure() takes the digest. Bit 9 alone
                // changes: bits of 0 become 512.
                Single x = ProgramState::scratchX.get();
                x.bits ^= 1u << 9;
                ProgramState::scratchX.set(x);
            }
        });
}

}  // namespace RepeatedRuns
