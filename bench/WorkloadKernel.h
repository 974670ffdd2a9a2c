// One step of the fixed floating-point workload whose duration the benchmark measures.
#pragma once

namespace WorkloadKernel {

// The 14 statements of a step, on the program variables, the generator state and fillArray.
void step();

// Statement 12 alone, the fill loop, on fillArray as it stands (dimensioned 1 to 1000): for the
// benchmark that sets it against the host's loop.
void fill();

}  // namespace WorkloadKernel
