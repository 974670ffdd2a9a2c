// Velkra: the composition root. The command line first; then the Linux devices, the standard
// start-up steps and the benchmark's main flow.
#include <cstdio>

#include "bench/BenchmarkDriver.h"
#include "bench/CommandLine.h"
#include "bench/Program.h"
#include "platform/LinuxDevices.h"
#include "platform/LinuxProcess.h"
#include "runtime/Startup.h"

int main(int argc, char** argv) {
    // Arguments are answered before the first start-up step, so that --help, --version and a
    // refused argument leave the terminal exactly as it was.
    const CommandLine::Request request = CommandLine::parse(CommandLine::argumentsOf(argc, argv));
    if (request.action != CommandLine::Action::run) {
        return CommandLine::answer(request, stdout, stderr);
    }
    // A closed standard descriptor gets the null device before the program opens anything of its
    // own (after the answers above: `velkra --help >&-` still fails to write its help).
    Platform::openClosedStandardDescriptors();
    Platform::installLinuxDevices();
    Runtime::startProgram(&BenchmarkDriver::run, Program::standardStartupSteps());
}
