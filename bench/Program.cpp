// The standard start-up steps and end hooks: the host's floating-point state, the console's start
// hook and the report's screen (its system output and its end hook), the break handling of the key
// wait, the far heap and the generator's initial state.
#include "bench/Program.h"

#include "console/Console.h"
#include "numeric/Arithmetic.h"
#include "numeric/Random.h"
#include "runtime/KeyWait.h"

namespace Program {

Runtime::StartupSteps standardStartupSteps() {
    Runtime::StartupSteps steps{};
    steps.screen.write = &Console::writeSystemOutput;
    steps.screen.giveBack = &Console::endHook;
    steps.prepareFloatingPoint = &Numeric::prepareHost;
    steps.installBreakHandling = &Runtime::installBreakHandling;
    steps.consoleStartHook = &Console::startHook;
    steps.initialiseHeap = &FarHeap::initialise;
    steps.resetGenerator = &Numeric::resetRandom;
    return steps;
}

}  // namespace Program
