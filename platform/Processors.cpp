// The processor lists of /sys and sched_setaffinity. A list file is read as possibly anything:
// parsing takes time linear in its length, and a range is never walked number by number.
#include "platform/Processors.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace Platform::Processors {

namespace {

// Nine digits at most: no value can wrap, and no real machine has a billion processors.
constexpr std::size_t maximumDigits = 9;

// A run of digits at the front of `text`, taken from it.
std::optional<unsigned> number(std::string_view& text) {
    std::size_t digits = 0;
    unsigned value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        if (digits == maximumDigits) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(text[digits] - '0');
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    text.remove_prefix(digits);
    return value;
}

bool contains(const Intervals& intervals, unsigned processor) {
    return std::any_of(intervals.begin(), intervals.end(), [processor](const auto& interval) {
        return interval.first <= processor && processor <= interval.second;
    });
}

// The lowest processor of the ascending `affinity` inside any of the intervals, found by a binary
// search an interval; the caller knows that one is.
unsigned lowestIn(const std::vector<unsigned>& affinity, const Intervals& intervals) {
    unsigned lowest = ~0u;
    for (const auto& [first, last] : intervals) {
        const auto at = std::lower_bound(affinity.begin(), affinity.end(), first);
        if (at != affinity.end() && *at <= last) {
            lowest = std::min(lowest, *at);
        }
    }
    return lowest;
}

}  // namespace

std::optional<Intervals> parseList(std::string_view text) {
    if (text.size() > maximumListBytes) {
        return std::nullopt;
    }
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    Intervals intervals;
    while (true) {
        const std::optional<unsigned> first = number(text);
        if (!first) {
            return std::nullopt;
        }
        unsigned last = *first;
        if (text.starts_with('-')) {
            text.remove_prefix(1);
            const std::optional<unsigned> end = number(text);
            if (!end || *end < *first) {
                return std::nullopt;
            }
            last = *end;
        }
        intervals.emplace_back(*first, last);
        if (text.empty()) {
            return intervals;
        }
        if (!text.starts_with(',')) {
            return std::nullopt;
        }
        text.remove_prefix(1);
    }
}

std::string listText(const std::vector<unsigned>& processors) {
    std::string text;
    for (std::size_t i = 0; i < processors.size();) {
        std::size_t j = i;
        while (j + 1 < processors.size() && processors[j + 1] == processors[j] + 1) {
            ++j;
        }
        text += (text.empty() ? "" : ",") + std::to_string(processors[i]);
        if (j > i) {
            text += "-" + std::to_string(processors[j]);
        }
        i = j + 1;
    }
    return text;
}

Cores coresOf(const std::vector<unsigned>& affinity, const ReadFile& read) {
    Cores cores;
    for (const unsigned processor : affinity) {
        const std::optional<std::string> text =
            read("/sys/devices/system/cpu/cpu" + std::to_string(processor) +
                 "/topology/thread_siblings_list");
        const std::optional<Intervals> siblings = text ? parseList(*text) : std::nullopt;
        if (!siblings || !contains(*siblings, processor)) {
            cores.unknown.push_back(processor);
            cores.processors.push_back(processor);
            continue;
        }
        cores.processors.push_back(lowestIn(affinity, *siblings));
    }
    std::sort(cores.processors.begin(), cores.processors.end());
    cores.processors.erase(std::unique(cores.processors.begin(), cores.processors.end()),
                           cores.processors.end());
    return cores;
}

int pinTo(unsigned processor) {
    if (processor >= CPU_SETSIZE) {
        return EINVAL;
    }
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(processor, &only);
    return sched_setaffinity(0, sizeof only, &only) == 0 ? 0 : errno;
}

int bindTo(const std::vector<unsigned>& processors) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    for (const unsigned p : processors) {
        if (p >= CPU_SETSIZE) {
            return EINVAL;
        }
        CPU_SET(p, &allowed);
    }
    return sched_setaffinity(0, sizeof allowed, &allowed) == 0 ? 0 : errno;
}

}  // namespace Platform::Processors
