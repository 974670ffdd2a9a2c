// The run's state as the start-up finds it and the ends read it: whether the main flow is running,
// and whether standard input and output are the terminal. The start-up writes it; it calls nothing.
#pragma once

namespace Runtime {

// Whether the start-up is done and the main flow has been entered.
bool running();
void markRunning();

// Whether standard input or standard output is something other than the terminal, as the start-up
// read it once, after the heap was set up.
bool inputRedirected();
bool outputRedirected();
// Whether the start-up has read the two flags yet.
bool redirectionDetected();
void noteRedirection(bool input, bool output);

}  // namespace Runtime
