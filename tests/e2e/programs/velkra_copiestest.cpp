// A test build of the program's repeated runs whose copy on one processor computes a wrong bit:
//   velkra_copiestest PROCESSOR --runs N --copies K [options]   flips a bit of the workload's state
//                                                               after each run of the copy bound
//                                                               to PROCESSOR
#include <cstdio>
#include <cstdlib>
#include <span>

#include "bench/CommandLine.h"
#include "bench/RepeatedRunsTesting.h"
#include "platform/LinuxProcess.h"

namespace {

void noHook(int) {}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: velkra_copiestest PROCESSOR --runs N --copies K [options]\n", stderr);
        return 2;
    }
    const auto processor = static_cast<unsigned>(std::atoi(argv[1]));
    const CommandLine::Request request = CommandLine::parse(
        std::span<const char* const>(argv + 2, static_cast<std::size_t>(argc - 2)));
    if (request.action != CommandLine::Action::run || request.options.runs == 0) {
        std::fputs("usage: velkra_copiestest PROCESSOR --runs N --copies K [options]\n", stderr);
        return 2;
    }
    Platform::openClosedStandardDescriptors();
    return RepeatedRuns::start(request.options, &noHook, processor);
}
