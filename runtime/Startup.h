// The program start-up, before the main flow runs, and the run-time state it sets.
#pragma once

namespace Runtime {

// Runs the start-up in order (version check, break handling, the console's start hook, the heap,
// redirection flags, keyboard hook, generator state), marks the program as running and enters
// `mainFlow`, which never returns. Start-up failures end the process here.
[[noreturn]] void startProgram(void (*mainFlow)());

bool running();
bool inputRedirected();
bool outputRedirected();

}  // namespace Runtime
