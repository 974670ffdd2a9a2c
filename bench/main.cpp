// Velkra: the composition root. The command line first; then the devices (the Linux ones, or the
// unattended ones for --batch and --runs), the standard start-up steps and the main flow: the
// benchmark's, or that of repeated runs.
#include <cstdio>

#include "bench/BenchmarkDriver.h"
#include "bench/CommandLine.h"
#include "bench/Compare.h"
#include "bench/LinuxDevices.h"
#include "bench/Program.h"
#include "bench/RepeatedRuns.h"
#include "bench/UnattendedDevices.h"
#include "platform/LinuxProcess.h"
#include "records/HistogramLine.h"
#include "runtime/Startup.h"

int main(int argc, char** argv) {
    // Arguments are answered before the first start-up step, so that --help, --version, a
    // refused argument and a bad option leave the terminal exactly as it was.
    const auto arguments = CommandLine::argumentsOf(argc, argv);
    if (CommandLine::isCompare(arguments)) {
        const CommandLine::CompareRequest compare = CommandLine::parseCompare(arguments.subspan(1));
        if (compare.request.action != CommandLine::Action::run) {
            return CommandLine::answer(compare.request, stdout, stderr);
        }
        return Compare::run(compare.records, compare.format, HistogramLine::localeIsUtf8(), stdout,
                            stderr, {compare.confidence, compare.threshold});
    }
    const CommandLine::Request request = CommandLine::parse(arguments);
    if (request.action != CommandLine::Action::run) {
        return CommandLine::answer(request, stdout, stderr);
    }
    // A closed standard descriptor gets the null device before the program opens anything of its
    // own (after the answers above: `velkra --help >&-` still fails to write its help), so that
    // neither its terminal nor a results file can take descriptor 0, 1 or 2.
    Platform::openClosedStandardDescriptors();
    const CommandLine::RunOptions& options = request.options;
    if (options.runs > 0) {
        return RepeatedRuns::start(options);
    }
    if (options.batch) {
        Platform::installUnattendedLinuxDevices(Platform::UnattendedProcess::Output::lines,
                                                BenchmarkDriver::progressPrefix);
    } else {
        Platform::installLinuxDevices();
    }
    Runtime::startProgram(&BenchmarkDriver::run, Program::standardStartupSteps());
}
