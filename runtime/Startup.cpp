// Placeholder start-up: the ordered start-up path lands with the error work.
#include "runtime/Startup.h"

#include "console/Console.h"
#include "runtime/FarHeap.h"
#include "runtime/KeyWait.h"

namespace Runtime {

namespace {
bool runningFlag = false;
}

void startProgram(void (*mainFlow)()) {
    installBreakHandling();
    Console::startHook();
    FarHeap::initialise();
    installKeyboardHook();
    runningFlag = true;
    mainFlow();
    __builtin_unreachable();
}

bool running() { return runningFlag; }
bool inputRedirected() { return false; }
bool outputRedirected() { return false; }

}  // namespace Runtime
