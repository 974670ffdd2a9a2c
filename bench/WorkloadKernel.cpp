// Placeholder: the workload statements land with the array and math services.
#include "bench/WorkloadKernel.h"

namespace WorkloadKernel {

void step() {}

}  // namespace WorkloadKernel
