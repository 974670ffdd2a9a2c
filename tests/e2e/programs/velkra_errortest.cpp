// A test build of the program that raises a chosen error at a chosen moment, through the real
// start-up and devices:
//   velkra_errortest before CODE          in the first call, before the screen is used
//   velkra_errortest pass N CODE          at the start of pass N (1 = right after the banner)
//   velkra_errortest startup arena|heap|stack   a start-up failure
//   velkra_errortest run                  the ordinary run
//   velkra_errortest display              the ordinary run, the terminal's description failing to
//                                         load as it does when memory runs out
// CODE is decimal or 0x-hex (0x9804 for the heap's own class). A trailing "slow MS" makes every
// pass take at least MS milliseconds, for tests that need a run in progress.
#include <dlfcn.h>
#include <ncurses.h>
#include <term.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BenchmarkDriver.h"
#include "bench/BenchmarkDriverTesting.h"
#include "bench/LinuxDevices.h"
#include "bench/Program.h"
#include "console/Console.h"
#include "errors/ErrorCode.h"
#include "errors/Raise.h"
#include "runtime/ProgramEnd.h"
#include "runtime/Startup.h"

namespace {

bool failDisplaySetUp = false;

ErrorCode raisedCode = 0;
long raisedPass = 0;
long passMilliseconds = 0;

[[noreturn]] void usage() {
    std::fputs(
        "usage: velkra_errortest before CODE | pass N CODE | startup arena|heap|stack | run"
        " | display [slow MS]\n",
        stderr);
    std::exit(2);
}

long number(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 0);
    if (end == text || *end != '\0' || value < 0 || value > 0xFFFF) {
        usage();
    }
    return value;
}

void beforeScreenFlow() {
    // The program's first call is the array's dimension; fail it there.
    Runtime::markCallSite(0x0010);
    Runtime::raiseError(raisedCode);
}

void passHook(int pass) {
    if (passMilliseconds > 0) {
        timespec rest{passMilliseconds / 1000, (passMilliseconds % 1000) * 1'000'000};
        while (nanosleep(&rest, &rest) != 0) {
        }
    }
    if (raisedPass != 0 && pass == raisedPass) {
        Runtime::raiseError(raisedCode);
    }
}

FarHeap::SetupResult arenaFails() { return FarHeap::SetupResult::arenaDamagedOrTooSmall; }
FarHeap::SetupResult heapFails() { return FarHeap::SetupResult::otherFailure; }
void startHookThenStackFails() {
    Console::startHook();
    Runtime::raiseError(ErrorCodes::outOfStackSpace);
}

}  // namespace

// Stands in for the terminal library's loading of the terminal's description, which the display
// calls from this program: it fails on demand as it does when memory runs out, and otherwise hands
// over to the library.
extern "C" int setupterm(const char* type, int fd, int* error) {
    if (failDisplaySetUp) {
        if (error != nullptr) {
            *error = 0;
        }
        errno = ENOMEM;
        return ERR;
    }
    using Load = int (*)(const char*, int, int*);
    static const auto library = reinterpret_cast<Load>(::dlsym(RTLD_NEXT, "setupterm"));
    return library(type, fd, error);
}

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[argc - 2], "slow") == 0) {
        passMilliseconds = number(argv[argc - 1]);
        argc -= 2;
    }
    if (argc < 2) {
        usage();
    }
    const std::string moment = argv[1];
    Runtime::StartupSteps steps = Program::standardStartupSteps();
    void (*flow)() = [] { BenchmarkDriver::run(&passHook); };

    if (moment == "before" && argc == 3) {
        raisedCode = static_cast<ErrorCode>(number(argv[2]));
        flow = &beforeScreenFlow;
    } else if (moment == "pass" && argc == 4) {
        raisedPass = number(argv[2]);
        raisedCode = static_cast<ErrorCode>(number(argv[3]));
    } else if (moment == "startup" && argc == 3) {
        const std::string what = argv[2];
        if (what == "arena") {
            steps.initialiseHeap = &arenaFails;
        } else if (what == "heap") {
            steps.initialiseHeap = &heapFails;
        } else if (what == "stack") {
            steps.consoleStartHook = &startHookThenStackFails;
        } else {
            usage();
        }
    } else if (moment == "display" && argc == 2) {
        failDisplaySetUp = true;
    } else if (moment != "run" || argc != 2) {
        usage();
    }

    Platform::installLinuxDevices();
    Runtime::startProgram(flow, steps);
}
