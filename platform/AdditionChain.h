// A measured clock beside the reported one: the time of one host double addition in a dependent
// chain, which follows the processor's real clock where sysfs reports none or a fixed one.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/MonotonicClock.h"

namespace Platform::AdditionChain {

// The additions of one piece of the chain, and the pieces timed each time: the fastest piece
// stands for the chain, so a piece the scheduler interrupted does not count. 4 pieces of 1.25
// million additions take about 3.5 ms at 0.7 ns an addition.
inline constexpr std::uint64_t additionsPerPiece = 1'250'000;
inline constexpr unsigned pieces = 4;

// Runs `additions` dependent additions and gives their sum, so that the work stays.
double run(std::uint64_t additions);

// The nanoseconds of one addition, by the fastest of the pieces; nothing when the clock did not
// move.
std::optional<double> nanosecondsPerAddition(MonotonicClock& clock);

}  // namespace Platform::AdditionChain
