// What a results record says about the machine it was made on: the processor, how many there are,
// the kernel and the C library, and the moment the record was started.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

struct HostDescription {
    std::string cpuModel;  // as the kernel names it; "unknown" when it names none
    unsigned processors = 0;  // online
    unsigned processorsAvailable = 0;  // those this process may run on
    std::string kernel;  // uname: system name and release, "Linux 6.1.0-18-amd64"
    std::string kernelVersion;  // uname: the build string, "#1 SMP PREEMPT_DYNAMIC Debian ..."
    std::string machine;  // uname: "x86_64", "aarch64"
    std::string cLibrary;  // "glibc 2.36", or "unknown"
};

HostDescription describeHost();

// The processor's name in the text of /proc/cpuinfo: "model name" (x86 and others), else
// "Hardware", else the implementer and part numbers (ARM64 kernels give no name). Empty when the
// text has none of them.
std::string cpuModelFromCpuinfo(std::string_view cpuinfo);

// The time now in UTC, ISO 8601 to the second: "2026-05-01T09:30:00Z".
std::string utcTimestamp();

}  // namespace Platform
