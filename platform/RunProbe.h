// The readings taken around each timed run: the process's CPU time and involuntary context
// switches so far, the processor it is on, the scheduler's counters of run-queue wait and steal,
// and the measured time of a host addition. One narrow
// interface, so that tests script the readings and the Linux one sits here alone.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/MonotonicClock.h"
#include "platform/SchedulerEvidence.h"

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
    // The run-queue wait and every processor's steal so far; a probe that cannot see the
    // scheduler gives an empty reading.
    virtual SchedulerEvidence::Reading scheduler() { return {}; }
};

// getrusage, sched_getcpu, /proc's schedstat and stat, and the addition chain timed by the given
// clock.
class LinuxRunProbe final : public RunProbe {
public:
    explicit LinuxRunProbe(MonotonicClock& clock) : clock_(clock) {}
    ProcessUsage usage() override;
    std::optional<unsigned> processor() override;
    std::optional<double> chainNanosecondsPerAddition() override;
    SchedulerEvidence::Reading scheduler() override;

private:
    MonotonicClock& clock_;
};

}  // namespace Platform
