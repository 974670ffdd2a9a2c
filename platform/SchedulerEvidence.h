// The scheduler's own account of what kept a run off its processor: how long the thread waited on
// a run queue while it could have run (/proc/thread-self/schedstat), and how much time the
// hypervisor took from each processor for other guests (steal, in /proc/stat). Both are counters
// since boot, read before and after each run outside the timed phase; a run's share is the
// difference. The parsers take the texts, so that fixtures stand in for /proc.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/HostConditions.h"

namespace Platform::SchedulerEvidence {

// schedstat's three fields: the thread's nanoseconds on a processor, its nanoseconds waiting on a
// run queue, and the time slices it had.
struct ThreadSchedule {
    std::uint64_t onProcessorNanoseconds = 0;
    std::uint64_t runQueueWaitNanoseconds = 0;
    std::uint64_t timeslices = 0;
};

// One processor's line of /proc/stat, in clock ticks: its steal (the eighth value) and the sum of
// every value on the line.
struct ProcessorTicks {
    unsigned processor = 0;
    std::uint64_t steal = 0;
    std::uint64_t total = 0;
};

// Everything read at one moment; each part is absent where the system does not say.
struct Reading {
    std::optional<std::uint64_t> runQueueWaitNanoseconds;
    std::vector<ProcessorTicks> processors;  // ascending by processor, each at most once
    long ticksPerSecond = 0;  // USER_HZ, the unit of /proc/stat
};

// The three whole numbers of a schedstat text; nothing when it says anything else.
std::optional<ThreadSchedule> threadScheduleFrom(std::string_view schedstat);

// The "cpuN" lines of a /proc/stat text ("cpu" alone is every processor's sum and is left out). A
// line with fewer than eight values, or a value that is not a whole number, gives no entry for its
// processor; a processor listed twice makes the text untrustworthy and gives no entries at all.
std::vector<ProcessorTicks> processorTicksFrom(std::string_view procStat);

// /proc/thread-self/schedstat (else /proc/self/schedstat: the program has one thread), /proc/stat
// and sysconf(_SC_CLK_TCK).
Reading read(const ReadFile& read);

// The run-queue wait between two readings; nothing without both or when the counter went back.
std::optional<std::uint64_t> runQueueWaitNanoseconds(const Reading& before, const Reading& after);

// The steal of the given processors between two readings, in nanoseconds, each processor counted
// once; nothing when either reading lacks one of them, a counter went back or the tick is unknown.
std::optional<std::uint64_t> stealNanoseconds(const Reading& before, const Reading& after,
                                              const std::vector<unsigned>& processors);

}  // namespace Platform::SchedulerEvidence
