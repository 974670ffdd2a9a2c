// A text that is cut, repeated or not made of whole numbers gives no reading rather than a guess;
// a counter that went back (steal does on some hypervisors) gives no difference.
#include "platform/SchedulerEvidence.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <set>
#include <string>

namespace Platform::SchedulerEvidence {

namespace {

// Counted from zero among the values after the line's name, so in the split line, where the name
// is word 0, steal is word 8.
constexpr std::size_t stealField = 7;  // user nice system idle iowait irq softirq steal ...

std::optional<std::uint64_t> wholeNumber(std::string_view text) {
    std::uint64_t value = 0;
    // For an unsigned type from_chars takes no sign and skips no blanks, and it stops at the first
    // character that is not a digit. Comparing `end` with the end of the text therefore refuses
    // "12x", and a number beyond 64 bits comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// The words of one line, split at blanks.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && blank(line[at])) {
            ++at;
        }
        std::size_t end = at;
        while (end < line.size() && !blank(line[end])) {
            ++end;
        }
        // Blanks at the end of a line leave `end` equal to `at`, so no empty word is added and the
        // word counts checked by the callers stay exact.
        if (end > at) {
            words.push_back(line.substr(at, end - at));
        }
        at = end;
    }
    return words;
}

// "cpu12" gives 12; "cpu", "cpux" and a number too large for a processor give nothing.
std::optional<unsigned> processorOf(std::string_view name) {
    if (!name.starts_with("cpu")) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> n = wholeNumber(name.substr(3));
    // The bound also keeps the cast below from losing bits.
    if (!n || *n > 1'000'000) {
        return std::nullopt;
    }
    return static_cast<unsigned>(*n);
}

std::optional<ProcessorTicks> ticksOf(unsigned processor,
                                      const std::vector<std::string_view>& words) {
    // The name and eight values make nine words, the fewest that reach steal. Further values are
    // accepted and go into the total.
    if (words.size() < stealField + 2) {
        return std::nullopt;
    }
    ProcessorTicks ticks{processor, 0, 0};
    for (std::size_t k = 1; k < words.size(); ++k) {
        const std::optional<std::uint64_t> value = wholeNumber(words[k]);
        // The room left is compared before adding, because an unsigned sum would wrap silently.
        if (!value || *value > UINT64_MAX - ticks.total) {
            return std::nullopt;
        }
        ticks.total += *value;
        // Word 0 is the name, hence k - 1. "cpu0 1 2 3 4 5 6 7 8" gives steal 8 and total 36.
        if (k - 1 == stealField) {
            ticks.steal = *value;
        }
    }
    return ticks;
}

// The binary search relies on the ascending order processorTicksFrom leaves. The pointer leads
// into the reading's own vector, so it holds only while that vector lives unchanged.
const ProcessorTicks* find(const Reading& reading, unsigned processor) {
    const auto at =
        std::lower_bound(reading.processors.begin(), reading.processors.end(), processor,
                         [](const ProcessorTicks& t, unsigned p) { return t.processor < p; });
    return at != reading.processors.end() && at->processor == processor ? &*at : nullptr;
}

}  // namespace

std::optional<ThreadSchedule> threadScheduleFrom(std::string_view schedstat) {
    // One closing newline is allowed; a newline left after that means more than one line, and the
    // text is refused.
    if (schedstat.ends_with('\n')) {
        schedstat.remove_suffix(1);
    }
    if (schedstat.find('\n') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::vector<std::string_view> words = wordsOf(schedstat);
    if (words.size() != 3) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> on = wholeNumber(words[0]);
    const std::optional<std::uint64_t> wait = wholeNumber(words[1]);
    const std::optional<std::uint64_t> slices = wholeNumber(words[2]);
    if (!on || !wait || !slices) {
        return std::nullopt;
    }
    return ThreadSchedule{*on, *wait, *slices};
}

std::vector<ProcessorTicks> processorTicksFrom(std::string_view procStat) {
    std::vector<ProcessorTicks> processors;
    std::set<unsigned> seen;
    while (!procStat.empty()) {
        const std::size_t end = procStat.find('\n');
        const std::string_view line = procStat.substr(0, end);
        procStat = end == std::string_view::npos ? std::string_view{} : procStat.substr(end + 1);
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.empty()) {
            continue;
        }
        const std::optional<unsigned> processor = processorOf(words[0]);
        if (!processor) {
            continue;
        }
        // The number is recorded before its values are parsed, so a repeat is noticed even when
        // the first line was malformed and gave no entry.
        if (!seen.insert(*processor).second) {
            return {};
        }
        // A malformed line costs only its own processor. stealNanoseconds later finds no entry for
        // it and gives nothing if that processor is asked for.
        if (const std::optional<ProcessorTicks> ticks = ticksOf(*processor, words)) {
            processors.push_back(*ticks);
        }
    }
    std::sort(
        processors.begin(), processors.end(),
        [](const ProcessorTicks& a, const ProcessorTicks& b) { return a.processor < b.processor; });
    return processors;
}

Reading read(const ReadFile& read) {
    Reading reading;
    std::optional<std::string> schedstat = read("/proc/thread-self/schedstat");
    // The second path is tried only when the first cannot be read; a text that was read but does
    // not parse simply leaves the wait absent.
    if (!schedstat) {
        schedstat = read("/proc/self/schedstat");
    }
    if (schedstat) {
        if (const std::optional<ThreadSchedule> s = threadScheduleFrom(*schedstat)) {
            reading.runQueueWaitNanoseconds = s->runQueueWaitNanoseconds;
        }
    }
    if (const std::optional<std::string> stat = read("/proc/stat")) {
        reading.processors = processorTicksFrom(*stat);
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    // sysconf gives -1 when it cannot tell; stored as 0, which stealNanoseconds takes as unknown.
    reading.ticksPerSecond = ticks > 0 ? ticks : 0;
    return reading;
}

std::optional<std::uint64_t> runQueueWaitNanoseconds(const Reading& before, const Reading& after) {
    if (!before.runQueueWaitNanoseconds || !after.runQueueWaitNanoseconds ||
        *after.runQueueWaitNanoseconds < *before.runQueueWaitNanoseconds) {
        return std::nullopt;
    }
    return *after.runQueueWaitNanoseconds - *before.runQueueWaitNanoseconds;
}

std::optional<std::uint64_t> stealNanoseconds(const Reading& before, const Reading& after,
                                              const std::vector<unsigned>& processors) {
    const long perSecond = after.ticksPerSecond;
    // USER_HZ is 100 nearly everywhere; a tick finer than a microsecond is not one the kernel has.
    if (perSecond <= 0 || perSecond > 1'000'000 || perSecond != before.ticksPerSecond ||
        processors.empty()) {
        return std::nullopt;
    }
    // A set, so that a processor named twice, as when a run starts and ends on the same one, adds
    // its steal once.
    const std::set<unsigned> each(processors.begin(), processors.end());
    std::uint64_t ticks = 0;
    for (const unsigned processor : each) {
        const ProcessorTicks* from = find(before, processor);
        const ProcessorTicks* to = find(after, processor);
        // One missing or backward counter voids the whole answer, since a sum over the remaining
        // processors would understate the steal.
        if (from == nullptr || to == nullptr || to->steal < from->steal) {
            return std::nullopt;
        }
        const std::uint64_t stolen = to->steal - from->steal;
        if (stolen > UINT64_MAX - ticks) {
            return std::nullopt;
        }
        ticks += stolen;
    }
    const auto hz = static_cast<std::uint64_t>(perSecond);
    // Whole seconds and leftover ticks are converted apart, so the large count is divided before
    // it is multiplied. At 100 ticks a second, 250 ticks are 2 whole seconds and 50 ticks:
    // 2,000,000,000 + 500,000,000 ns. The leftover is below hz, at most a million, so its product
    // with 1,000,000,000 stays under 10^15 and fits.
    const std::uint64_t whole = ticks / hz;
    if (whole > UINT64_MAX / 1'000'000'000) {
        return std::nullopt;
    }
    return whole * 1'000'000'000 + (ticks % hz) * 1'000'000'000 / hz;
}

}  // namespace Platform::SchedulerEvidence
