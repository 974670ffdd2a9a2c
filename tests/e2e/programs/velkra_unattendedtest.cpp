// A test build of the program's unattended runs, with a fault:
//   velkra_unattendedtest --runs N [options]   repeated runs in which the second run computes a
//                                              different state (the generator takes one step it
//                                              should not, halfway through)
//   velkra_unattendedtest --batch              a batch run that overflows at the start of pass 3
#include <cstdio>

#include "bench/BenchmarkDriver.h"
#include "bench/BenchmarkDriverTesting.h"
#include "bench/CommandLine.h"
#include "bench/Program.h"
#include "bench/RepeatedRunsTesting.h"
#include "bench/UnattendedDevices.h"
#include "errors/ErrorCode.h"
#include "errors/Raise.h"
#include "runtime/Startup.h"
#include "support/DisturbedRun.h"

namespace {

void overflowAtPassThree(int pass) {
    if (pass == 3) {
        Runtime::raiseError(ErrorCodes::overflow);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine::Request request = CommandLine::parse(CommandLine::argumentsOf(argc, argv));
    if (request.action != CommandLine::Action::run || !request.options.batch) {
        std::fputs("usage: velkra_unattendedtest --runs N [options] | --batch\n", stderr);
        return 2;
    }
    if (request.options.runs > 0) {
        return RepeatedRuns::start(request.options, &TestSupport::disturbSecondRun);
    }
    Platform::installUnattendedLinuxDevices(Platform::UnattendedProcess::Output::lines,
                                            BenchmarkDriver::progressPrefix);
    Runtime::startProgram([] { BenchmarkDriver::run(&overflowAtPassThree); },
                          Program::standardStartupSteps());
}
