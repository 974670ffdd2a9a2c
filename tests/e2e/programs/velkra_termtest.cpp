// Test program: the real start-up, devices and main flow, with every pass held back by a chosen
// number of milliseconds so a test can act on the terminal while the run is in progress.
//   velkra_termtest MS
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "bench/BenchmarkDriver.h"
#include "bench/BenchmarkDriverTesting.h"
#include "bench/LinuxDevices.h"
#include "bench/Program.h"
#include "runtime/Startup.h"

namespace {

long passMilliseconds = 0;

void holdBack(int) {
    timespec span{};
    span.tv_sec = passMilliseconds / 1000;
    span.tv_nsec = (passMilliseconds % 1000) * 1'000'000L;
    while (nanosleep(&span, &span) != 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkra_termtest MS\n");
        return 2;
    }
    passMilliseconds = std::strtol(argv[1], nullptr, 10);
    Platform::installLinuxDevices();
    Runtime::startProgram([] { BenchmarkDriver::run(&holdBack); }, Program::standardStartupSteps());
}
