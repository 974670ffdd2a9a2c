// getrusage(RUSAGE_SELF): the program has one thread, so the process's times are the run's.
#include "platform/RunProbe.h"

#include <sched.h>
#include <sys/resource.h>

#include "platform/AdditionChain.h"

namespace Platform {

namespace {

// Microseconds become a fraction of a second: 2 s and 500000 µs give 2.5.
double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

ProcessUsage LinuxRunProbe::usage() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) {
        // When the call fails the result is all zeros, the defaults of ProcessUsage, and no error
        // is reported.
        return {};
    }
    return {seconds(u.ru_utime), seconds(u.ru_stime), static_cast<std::int64_t>(u.ru_nivcsw)};
}

std::optional<unsigned> LinuxRunProbe::processor() {
    const int n = sched_getcpu();
    // Tested before the cast, since -1 made unsigned would look like a huge processor number.
    if (n < 0) {
        return std::nullopt;
    }
    return static_cast<unsigned>(n);
}

std::optional<double> LinuxRunProbe::chainNanosecondsPerAddition() {
    // The clock is held by reference, so it must outlive the probe.
    return AdditionChain::nanosecondsPerAddition(clock_);
}

SchedulerEvidence::Reading LinuxRunProbe::scheduler() {
    return SchedulerEvidence::read(readSystemFile);
}

}  // namespace Platform
