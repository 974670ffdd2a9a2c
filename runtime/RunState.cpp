// The run's flags: written by the start-up, read by the report and the termination sequence.
#include "runtime/RunState.h"

#include "runtime/RunStateInternal.h"

namespace Runtime {

namespace detail {

bool runningFlag = false;
bool detected = false;
bool inputNotConsole = false;
bool outputNotConsole = false;

}  // namespace detail

using detail::detected;
using detail::inputNotConsole;
using detail::outputNotConsole;
using detail::runningFlag;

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

}  // namespace Runtime
