// One step of the fixed floating-point workload whose duration the benchmark measures.
#pragma once

namespace WorkloadKernel {

// The 14 statements of a step, on the program variables, the generator state and fillArray.
void step();

}  // namespace WorkloadKernel
