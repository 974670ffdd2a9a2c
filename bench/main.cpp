// Velkra: the composition root. The Linux devices, the standard start-up steps, then the
// benchmark's main flow.
#include "bench/BenchmarkDriver.h"
#include "bench/Program.h"
#include "platform/LinuxDevices.h"
#include "runtime/Startup.h"

int main() {
    Platform::installLinuxDevices();
    Runtime::startProgram(&BenchmarkDriver::run, Program::standardStartupSteps());
}
