// A test build of the program's repeated runs that signals itself in the middle of a run:
//   velkra_interrupttest SIGNAL RUN --runs N [options]   raises SIGNAL (a number) at pass 500 of
//                                                        the RUN-th run made (warm-up runs count)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "bench/CommandLine.h"
#include "bench/RepeatedRunsTesting.h"
#include "platform/LinuxProcess.h"

namespace {

int signalToRaise = 0;
int runToInterrupt = 0;
int runsBegun = 0;

void raiseInRun(int pass) {
    if (pass == 1) {
        ++runsBegun;
    }
    if (runsBegun == runToInterrupt && pass == 500) {
        std::raise(signalToRaise);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: velkra_interrupttest SIGNAL RUN --runs N [options]\n", stderr);
        return 2;
    }
    signalToRaise = std::atoi(argv[1]);
    runToInterrupt = std::atoi(argv[2]);
    const CommandLine::Request request = CommandLine::parse(
        std::span<const char* const>(argv + 3, static_cast<std::size_t>(argc - 3)));
    if (request.action != CommandLine::Action::run || request.options.runs == 0) {
        std::fputs("usage: velkra_interrupttest SIGNAL RUN --runs N [options]\n", stderr);
        return 2;
    }
    // A shell starts a background command with the interrupt ignored; the test wants the
    // program's own answer to it, as in the foreground.
    std::signal(signalToRaise, SIG_DFL);
    Platform::openClosedStandardDescriptors();
    return RepeatedRuns::start(request.options, &raiseInRun);
}
