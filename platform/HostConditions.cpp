// The readings of /proc and /sys. A file that is missing, empty or says something unexpected gives
// no reading rather than a guess.
#include "platform/HostConditions.h"

#include <sched.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/Trimmed.h"

namespace Platform {

namespace {

// A constant, not a std::string: the program makes no allocation before main.
constexpr const char* cpuDirectory = "/sys/devices/system/cpu/";

// A file's text without the white space around it; nothing when it is missing or blank.
std::optional<std::string> wordIn(const ReadFile& read, const std::string& path) {
    const std::optional<std::string> text = read(path);
    if (!text) {
        return std::nullopt;
    }
    const std::string_view word = trimmed(*text);
    if (word.empty()) {
        return std::nullopt;
    }
    // The view points into `text`, which dies on return, so the caller gets a copy of its own.
    return std::string(word);
}

// Takes the text only when all of it is one decimal number that fits 64 bits. from_chars skips no
// white space and, for an unsigned type, accepts no sign, so "+5", " 5" and "5 kB" all give
// nothing, as does an overflow.
std::optional<std::uint64_t> wholeNumber(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint64_t> numberIn(const ReadFile& read, const std::string& path) {
    const std::optional<std::string> word = wordIn(read, path);
    return word ? wholeNumber(*word) : std::nullopt;
}

// Only 0 and 1 count as a flag; a 2 is no reading rather than true.
std::optional<bool> flagIn(const ReadFile& read, const std::string& path) {
    const std::optional<std::uint64_t> n = numberIn(read, path);
    if (!n || *n > 1) {
        return std::nullopt;
    }
    return *n == 1;
}

// "48K" and "32M" as sysfs gives cache sizes, or a plain count of bytes.
std::optional<std::uint64_t> cacheSize(std::string_view text) {
    std::uint64_t unit = 1;
    if (text.ends_with('K')) {
        unit = 1024;
    } else if (text.ends_with('M')) {
        unit = 1024 * 1024;
    }
    if (unit != 1) {
        text.remove_suffix(1);
    }
    const std::optional<std::uint64_t> n = wholeNumber(text);
    // Dividing the limit by the unit tests for overflow before the product can wrap. "48K" passes
    // with n = 48 and unit = 1024 and gives 49152.
    if (!n || *n > UINT64_MAX / unit) {
        return std::nullopt;
    }
    return *n * unit;
}

}  // namespace

// Reads to the end of the stream instead of asking for a size first, since files under /proc
// commonly report a size of 0. An empty file comes back as an empty string, not as nothing; the
// callers turn it down when they parse it.
std::optional<std::string> readSystemFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return text.str();
}

// Parses as many leading numbers as LoadAverage holds and ignores the rest of the line. One bad
// number discards them all, so a half-filled result never gets out.
std::optional<LoadAverage> loadAverageFrom(const ReadFile& read) {
    const std::optional<std::string> text = read("/proc/loadavg");
    if (!text) {
        return std::nullopt;
    }
    LoadAverage load{};
    const char* at = text->data();
    const char* const end = text->data() + text->size();
    for (double& value : load) {
        // from_chars does not skip leading blanks itself.
        while (at != end && *at == ' ') {
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, value, std::chars_format::fixed);
        // A number must end at a blank, a newline or the end of the text: "0.52x" is refused, not
        // read as 0.52.
        if (error != std::errc{} || value < 0 || (next != end && *next != ' ' && *next != '\n')) {
            return std::nullopt;
        }
        at = next;
    }
    return load;
}

ProcessorFrequency frequencyOf(unsigned processor, const ReadFile& read) {
    const std::string dir =
        std::string(cpuDirectory) + "cpu" + std::to_string(processor) + "/cpufreq/";
    ProcessorFrequency f;
    f.processor = processor;
    f.scalingDriver = wordIn(read, dir + "scaling_driver");
    f.governor = wordIn(read, dir + "scaling_governor");
    f.minimumKHz = numberIn(read, dir + "scaling_min_freq");
    f.maximumKHz = numberIn(read, dir + "scaling_max_freq");
    f.currentKHz = numberIn(read, dir + "scaling_cur_freq");
    // The second file is tried only when the first gives no number.
    if (!f.currentKHz) {
        f.currentKHz = numberIn(read, dir + "cpuinfo_cur_freq");
    }
    return f;
}

// The two files have opposite senses: `boost` at 1 means on, `no_turbo` at 1 means off, hence the
// negation. The second counts only when the first gives no flag.
std::optional<bool> boostFrom(const ReadFile& read) {
    if (const std::optional<bool> boost =
            flagIn(read, std::string(cpuDirectory) + "cpufreq/boost")) {
        return boost;
    }
    if (const std::optional<bool> noTurbo =
            flagIn(read, std::string(cpuDirectory) + "intel_pstate/no_turbo")) {
        return !*noTurbo;
    }
    return std::nullopt;
}

std::optional<std::vector<Cache>> cachesFrom(const ReadFile& read) {
    std::vector<Cache> caches;
    for (unsigned index = 0;; ++index) {
        const std::string dir =
            std::string(cpuDirectory) + "cpu0/cache/index" + std::to_string(index) + "/";
        const std::optional<std::uint64_t> level = numberIn(read, dir + "level");
        // The indexes run from 0 without a known count, so the first one without a readable level
        // ends the list.
        if (!level) {
            break;
        }
        const std::optional<std::string> type = wordIn(read, dir + "type");
        const std::optional<std::string> size = wordIn(read, dir + "size");
        const std::optional<std::uint64_t> bytes = size ? cacheSize(*size) : std::nullopt;
        // Once a level is read, a missing type or an unusable size voids the whole list, so that a
        // partial one does not pass for complete. The bound on the level also keeps the narrowing
        // cast below exact.
        if (!type || !bytes || *level > 9) {
            return std::nullopt;
        }
        caches.push_back({static_cast<unsigned>(*level), *type, *bytes});
    }
    if (caches.empty()) {
        return std::nullopt;
    }
    return caches;
}

std::optional<bool> smtActiveFrom(const ReadFile& read) {
    return flagIn(read, std::string(cpuDirectory) + "smt/active");
}

// The first "flags" line decides for the whole machine. Without such a line the answer is nothing,
// not false.
std::optional<bool> hypervisorFromCpuinfo(std::string_view cpuinfo) {
    while (!cpuinfo.empty()) {
        const auto end = cpuinfo.find('\n');
        const std::string_view line = cpuinfo.substr(0, end);
        // The last line may lack a newline. npos + 1 wraps to 0, so without this case substr would
        // return the same text and the loop would never end.
        cpuinfo = end == std::string_view::npos ? std::string_view{} : cpuinfo.substr(end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "flags") {
            continue;
        }
        // Blanks at both ends let the search match a whole word even when it is the first or last
        // flag, and keep it from matching part of a longer name.
        const std::string flags = " " + std::string(line.substr(colon + 1)) + " ";
        return flags.find(" hypervisor ") != std::string::npos;
    }
    return std::nullopt;
}

std::vector<unsigned> processorAffinity() {
    std::vector<unsigned> processors;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Pid 0 means the calling thread. A failed call gives an empty list, which a successful one
    // does not.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return processors;
    }
    for (unsigned n = 0; n < CPU_SETSIZE; ++n) {
        if (CPU_ISSET(n, &allowed)) {
            processors.push_back(n);
        }
    }
    return processors;
}

// Everything but the affinity comes through `read`, so a substitute reader controls those fields;
// the affinity is always asked of the running kernel.
HostConditions hostConditionsAtStart(const ReadFile& read) {
    HostConditions c;
    c.loadAverageStart = loadAverageFrom(read);
    c.boost = boostFrom(read);
    c.caches = cachesFrom(read);
    c.smtActive = smtActiveFrom(read);
    const std::optional<std::string> cpuinfo = read("/proc/cpuinfo");
    c.hypervisor = cpuinfo ? hypervisorFromCpuinfo(*cpuinfo) : std::nullopt;
    c.affinity = processorAffinity();
    return c;
}

}  // namespace Platform
