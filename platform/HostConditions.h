// What the host says about how far a timing made on it can be trusted: the load, the frequency
// scaling of the processors the runs used, boost, the caches, SMT, a hypervisor and the affinity.
// Every reading is absent where the system does not say (a virtual machine often has no cpufreq).
// The readers take a function that reads a file, so that fixtures stand in for /proc and /sys.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The whole text of a file, or nothing when it cannot be read.
using ReadFile = std::function<std::optional<std::string>(const std::string& path)>;

// Reads the real file system.
std::optional<std::string> readSystemFile(const std::string& path);

// The 1-, 5- and 15-minute load averages.
using LoadAverage = std::array<double, 3>;

struct ProcessorFrequency {
    unsigned processor = 0;
    std::optional<std::string> scalingDriver;  // "intel_pstate", "acpi-cpufreq"
    std::optional<std::string> governor;  // "performance", "powersave", "schedutil"
    std::optional<std::uint64_t> minimumKHz;
    std::optional<std::uint64_t> maximumKHz;
    std::optional<std::uint64_t> currentKHz;
};

struct Cache {
    unsigned level = 0;
    std::string type;  // "Data", "Instruction", "Unified"
    std::uint64_t sizeBytes = 0;
};

struct HostConditions {
    std::optional<LoadAverage> loadAverageStart;
    std::optional<LoadAverage> loadAverageEnd;
    std::vector<ProcessorFrequency> processorsUsed;
    std::optional<bool> boost;
    std::optional<std::vector<Cache>> caches;  // processor 0's, in the order sysfs lists them
    std::optional<bool> smtActive;
    std::optional<bool> hypervisor;
    std::vector<unsigned> affinity;  // the processors this process may run on, ascending
};

// The first three fields of /proc/loadavg.
std::optional<LoadAverage> loadAverageFrom(const ReadFile& read);

// cpuN/cpufreq/: scaling_driver, scaling_governor, scaling_min_freq, scaling_max_freq and
// scaling_cur_freq (cpuinfo_cur_freq when that one is missing).
ProcessorFrequency frequencyOf(unsigned processor, const ReadFile& read);

// cpufreq/boost (acpi-cpufreq: 1 is on), else intel_pstate/no_turbo (1 is off).
std::optional<bool> boostFrom(const ReadFile& read);

// cpu0/cache/index0, index1, ...: level, type and size ("48K", "2048K", "32M").
std::optional<std::vector<Cache>> cachesFrom(const ReadFile& read);

// smt/active.
std::optional<bool> smtActiveFrom(const ReadFile& read);

// The "hypervisor" flag among /proc/cpuinfo's "flags" (x86). Absent when the text has no flags
// line: other processors say nothing there.
std::optional<bool> hypervisorFromCpuinfo(std::string_view cpuinfo);

// The processors of the affinity mask.
std::vector<unsigned> processorAffinity();

// Everything but the load average at the end and the processors used, which only the end of the
// runs knows.
HostConditions hostConditionsAtStart(const ReadFile& read);

}  // namespace Platform
