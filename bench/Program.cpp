// The standard start-up steps and end hooks: the host's floating-point state, the console's start
// and end hooks, the break and keyboard handling of the key wait, the far heap and the generator's
// initial state.
#include "bench/Program.h"

#include "console/Console.h"
#include "numeric/Arithmetic.h"
#include "numeric/Random.h"
#include "runtime/KeyWait.h"

namespace Program {

Runtime::StartupSteps standardStartupSteps() {
    Runtime::StartupSteps steps{};
    steps.screen.endHook = &Console::endHook;
    steps.screen.noteLineEnd = &Console::noteLineEnd;
    steps.screen.drawColour = &Console::drawColour;
    steps.screen.screenUsed = &Console::screenUsed;
    steps.prepareFloatingPoint = &Numeric::prepareHost;
    steps.installBreakHandling = &Runtime::installBreakHandling;
    steps.consoleStartHook = &Console::startHook;
    steps.initialiseHeap = &FarHeap::initialise;
    steps.installKeyboardHook = &Runtime::installKeyboardHook;
    steps.resetGenerator = &Numeric::resetRandom;
    return steps;
}

}  // namespace Program
