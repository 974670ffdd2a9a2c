// The tests' watched step.
#include "bench/WorkloadKernelTesting.h"

#include "bench/WorkloadSteps.h"

namespace WorkloadKernel {

void step(StatementHook hook) { detail::step(hook); }

}  // namespace WorkloadKernel
