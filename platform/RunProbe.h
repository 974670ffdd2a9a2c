// The readings taken around each timed run: the process's CPU time and involuntary context
// switches so far, the processor it is on, and the measured time of a host addition. One narrow
// interface, so that tests script the readings and the Linux one sits here alone.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/MonotonicClock.h"

namespace Platform {

struct ProcessUsage {
    double userCpuSeconds = 0;
    double systemCpuSeconds = 0;
    std::int64_t involuntaryContextSwitches = 0;
};

class RunProbe {
public:
    virtual ~RunProbe() = default;
    // The process's totals since it started.
    virtual ProcessUsage usage() = 0;
    // The processor the calling thread is on; nothing where the system does not say.
    virtual std::optional<unsigned> processor() = 0;
    // The nanoseconds of one host double addition in a dependent chain, measured now.
    virtual std::optional<double> chainNanosecondsPerAddition() = 0;
};

// getrusage, sched_getcpu and the addition chain timed by the given clock.
class LinuxRunProbe final : public RunProbe {
public:
    explicit LinuxRunProbe(MonotonicClock& clock) : clock_(clock) {}
    ProcessUsage usage() override;
    std::optional<unsigned> processor() override;
    std::optional<double> chainNanosecondsPerAddition() override;

private:
    MonotonicClock& clock_;
};

}  // namespace Platform
