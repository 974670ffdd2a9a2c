// The processors copies of the workload run on: the affinity the program was given, one processor
// of each physical core, and pinning the calling process to one of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/HostConditions.h"

namespace Platform::Processors {

// The kernel's processor list, "0-3,8,10-11" with a newline or not: ranges and single numbers,
// ascending or not. Nothing when the text is anything else (an empty list, a reversed range, a sign,
// a number of more than nine digits, a text longer than maximumListBytes). Each interval is
// [first, last], in the order given.
using Intervals = std::vector<std::pair<unsigned, unsigned>>;
std::optional<Intervals> parseList(std::string_view text);

// The longest processor list read; a real one of thousands of processors is a few kilobytes.
inline constexpr std::size_t maximumListBytes = 64 * 1024;

// The processors (ascending, no repeats) as the kernel lists them: "0-3,8,10-11"; "" for none.
std::string listText(const std::vector<unsigned>& processors);

struct Cores {
    // The first processor of the affinity on each physical core, ascending.
    std::vector<unsigned> processors;
    // The processors of the affinity whose cpuN/topology/thread_siblings_list is missing, is no
    // processor list, or does not name the processor itself: each is counted as a core of its own.
    std::vector<unsigned> unknown;
};

// One processor of each physical core among `affinity` (ascending): for each processor, the lowest
// of its thread siblings that is in the affinity. Time linear in the lists' lengths, times the
// logarithm of the affinity's size.
Cores coresOf(const std::vector<unsigned>& affinity, const ReadFile& read);

// Binds the calling process (its one thread) to the processor alone. 0, or the errno of
// sched_setaffinity: EINVAL for a processor outside the process's cpuset or beyond the machine.
int pinTo(unsigned processor);

// Binds the calling process to the processors (an affinity as processorAffinity gives it, to give
// back what pinTo took). 0, or the errno.
int bindTo(const std::vector<unsigned>& processors);

}  // namespace Platform::Processors
