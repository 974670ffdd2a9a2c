// The run's flags: written by the start-up, read by the report and the termination sequence.
#include "runtime/RunState.h"

#include "runtime/RunStateTesting.h"

namespace Runtime {

namespace {

bool runningFlag = false;
bool detected = false;
bool inputNotConsole = false;
bool outputNotConsole = false;

}  // namespace

bool running() { return runningFlag; }
void markRunning() { runningFlag = true; }

bool inputRedirected() { return inputNotConsole; }
bool outputRedirected() { return outputNotConsole; }
bool redirectionDetected() { return detected; }

void noteRedirection(bool input, bool output) {
    inputNotConsole = input;
    outputNotConsole = output;
    detected = true;
}

void resetRunStateForTest() {
    runningFlag = false;
    detected = false;
    inputNotConsole = false;
    outputNotConsole = false;
}

}  // namespace Runtime
