// The program-wide variables of the benchmark, all Single and 0.0 at start, and its one array.
#pragma once

#include "bench/Observed.h"
#include "numeric/Types.h"
#include "runtime/ArrayDescriptor.h"

namespace Program {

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

// Puts every variable back to 0.0, the array descriptor to all zero and the heap to its empty
// start-up state (for tests; the generator state is the numeric service's and is left alone).
void reset();

}  // namespace Program
