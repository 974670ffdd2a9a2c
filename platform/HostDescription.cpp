// The host from /proc/cpuinfo, the auxiliary vector, sysconf, the affinity mask, uname and confstr.
#include "platform/HostDescription.h"

#include <sched.h>
#include <sys/auxv.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/Trimmed.h"

namespace Platform {

namespace {

// The value of the first "key : value" line with this key.
std::string fieldOf(std::string_view cpuinfo, std::string_view key) {
    while (!cpuinfo.empty()) {
        const auto end = cpuinfo.find('\n');
        const std::string_view line = cpuinfo.substr(0, end);
        cpuinfo = end == std::string_view::npos ? std::string_view{} : cpuinfo.substr(end + 1);
        const auto colon = line.find(':');
        // The key must match in full, so "model" does not find "model name". The line is split at
        // its first colon, which leaves later colons in the value.
        if (colon != std::string_view::npos && trimmed(line.substr(0, colon)) == key) {
            return std::string(trimmed(line.substr(colon + 1)));
        }
    }
    // A missing key and a key with no value look the same to the caller: both give an empty
    // string.
    return {};
}

// A file that cannot be opened gives empty text, which describeHost then meets as a processor
// without a name.
std::string fileText(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// sysconf reports failure as -1, which becomes 0 here and does not wrap to a huge count.
unsigned count(long value) { return value > 0 ? static_cast<unsigned>(value) : 0; }

std::string cLibrary() {
    char text[64] = {};
    const std::size_t needed = confstr(_CS_GNU_LIBC_VERSION, text, sizeof text);
    // confstr returns the size the whole value needs, its closing zero included: 11 for "glibc
    // 2.36". More than the buffer holds means the text was cut, so it is not used.
    if (needed == 0 || needed > sizeof text) {
        return "unknown";
    }
    return text;
}

}  // namespace

std::string cpuModelFromCpuinfo(std::string_view cpuinfo) {
    for (const char* key : {"model name", "Hardware"}) {
        if (std::string name = fieldOf(cpuinfo, key); !name.empty()) {
            return name;
        }
    }
    const std::string implementer = fieldOf(cpuinfo, "CPU implementer");
    const std::string part = fieldOf(cpuinfo, "CPU part");
    // Both numbers are needed, as in "implementer 0x41 part 0xd0c"; one alone gives no name.
    if (!implementer.empty() && !part.empty()) {
        return "implementer " + implementer + " part " + part;
    }
    return {};
}

HostDescription describeHost() {
    HostDescription host;
    host.cpuModel = cpuModelFromCpuinfo(fileText("/proc/cpuinfo"));
    if (host.cpuModel.empty()) {
        // The platform string the kernel hands every process, "x86_64" or "aarch64".
        const auto* platform = reinterpret_cast<const char*>(getauxval(AT_PLATFORM));
        host.cpuModel = platform != nullptr ? platform : "unknown";
    }
    host.processors = count(sysconf(_SC_NPROCESSORS_ONLN));
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    host.processorsAvailable =
        sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? count(CPU_COUNT(&allowed)) : 0;
    utsname names{};
    // When uname fails, the three strings stay empty.
    if (uname(&names) == 0) {
        host.kernel = std::string(names.sysname) + " " + names.release;
        host.kernelVersion = names.version;
        host.machine = names.machine;
    }
    host.cLibrary = cLibrary();
    return host;
}

std::string utcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The breakdown is in UTC, which is what makes the literal Z in the format true. The result
    // takes 20 characters and a closing zero, so it fits the buffer.
    gmtime_r(&now, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace Platform
