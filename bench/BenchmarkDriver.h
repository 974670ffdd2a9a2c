// The main flow: banner, 1000 passes of 300 workload steps with a progress line, the result, the
// key wait and the end.
#pragma once

#include <functional>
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

// Called at the start of every pass of a watched timed phase (after a test's pass hook); it may
// end the process. Repeated runs answer a signal with it within a pass.
using PassWatch = std::function<void()>;
// The same timed phase with `watch` called as each pass begins.
void timedPhase(const PassWatch& watch);

}  // namespace BenchmarkDriver
