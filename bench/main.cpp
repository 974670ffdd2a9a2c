// Velkra: the start-up, then the benchmark's main flow.
#include "bench/BenchmarkDriver.h"
#include "platform/LinuxDevices.h"
#include "runtime/Startup.h"

int main() {
    Platform::installLinuxDevices();
    Runtime::startProgram(&BenchmarkDriver::run);
}
