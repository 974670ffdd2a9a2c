// The composition root's wiring: which service does each step of the start-up and which hooks the
// termination sequence calls. bench/main.cpp starts the program with it; the test programs start
// the same way and swap single steps.
#pragma once

#include "runtime/Startup.h"

namespace Program {

Runtime::StartupSteps standardStartupSteps();

}  // namespace Program
