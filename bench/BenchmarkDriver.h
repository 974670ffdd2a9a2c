// The main flow: banner, 1000 passes of 300 workload steps with a progress line, the result, the
// key wait and the end.
#pragma once

#include <string_view>

namespace BenchmarkDriver {

// How every progress line begins.
inline constexpr std::string_view progressPrefix = "Progress: ";

// The whole main flow; ends the program through Runtime::endProgram and never returns.
[[noreturn]] void run();

// The screen as the timed phase finds it: the program's screen mode, the banner in red and the
// colour of the progress and result lines. run() calls it after dimensioning fillArray.
void showBanner();

// The timed phase alone: the two clock readings with the passes between them, leaving
// elapsedSeconds set. run() calls it; benchmarks call it directly.
void timedPhase();

// Called at the start of every pass of the timed phase when set (after a test's pass hook); it
// may end the process. Repeated runs answer a signal with it within a pass.
using PassWatch = void (*)();
void setPassWatch(PassWatch watch);

}  // namespace BenchmarkDriver
