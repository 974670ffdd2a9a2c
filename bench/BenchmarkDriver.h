// The main flow: banner, 1000 passes of 300 workload steps with a progress line, the result, the
// key wait and the end.
#pragma once

namespace BenchmarkDriver {

// The whole main flow; ends the program through Runtime::endProgram and never returns.
[[noreturn]] void run();

// The timed phase alone: the two clock readings with the passes between them, leaving
// elapsedSeconds set. run() calls it; benchmarks call it directly.
void timedPhase();

}  // namespace BenchmarkDriver
