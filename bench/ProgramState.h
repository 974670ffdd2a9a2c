// The program-wide variables of the benchmark, all Single and 0.0 at start, its one array and its
// constants.
#pragma once

#include "bench/Observed.h"
#include "numeric/Types.h"
#include "runtime/ArrayDescriptor.h"

namespace ProgramState {

// The driver's.
extern Observed<Single> startTime;
extern Observed<Single> passIndex;
extern Observed<Single> stepIndex;
extern Observed<Single> elapsedSeconds;

// The workload kernel's.
extern Observed<Single> scratchX;
extern Observed<Single> workY;
extern Observed<Single> scratchZ;
extern Observed<Single> fillIndex;

// Single elements, lower bound 1; the driver dimensions it, every step re-dimensions it three times.
extern ArrayDescriptor fillArray;

// The constants, by bit pattern. The driver's and the kernel's share this one home.
inline constexpr Constant<Single> one{Single{0x3F800000}};
inline constexpr Constant<Single> two{Single{0x40000000}};
// The driver's.
inline constexpr Constant<Single> five{Single{0x40A00000}};
inline constexpr Constant<Single> passCount{Single{0x447A0000}};  // 1000.0
inline constexpr Constant<Single> stepsPerPass{Single{0x43960000}};  // 300.0
inline constexpr Constant<Single> secondsPerDay{Single{0x47A8C000}};  // 86400.0
// The kernel's.
inline constexpr Constant<Single> ten{Single{0x41200000}};
inline constexpr Constant<Single> ln1024Argument{Single{0x44800000}};  // 1024.0
inline constexpr Constant<Single> fillLimit{Single{0x447A0000}};  // 1000.0
inline constexpr Constant<Single> fillValue{Single{0x410FBB1E}};  // 8.983183
inline constexpr Constant<Double> piApprox{Double{0x400921FB4D12D84Aull}};  // 3.1415926, not pi
inline constexpr Constant<Double> resetBound{Double{0x412E848000000000ull}};  // 1000000.0

// Every variable back to 0.0, fillArray to an all-zero descriptor and the heap to its empty start-up
// state; the generator is the numeric service's and is left alone.
void clearVariables();

// The state the workload starts from, as the start-up and the driver's first statement leave it:
// every variable 0.0, the heap empty, the generator at its seed and fillArray dimensioned 1 to
// 1000. Each of repeated runs starts here, so that every run does the same work.
void enterStartingState();

}  // namespace ProgramState
