// The workload step: 14 statements on the program variables, in order and in their stated
// precision (bench/WorkloadSteps.h). bench/Observed.h says how the variables and constants keep
// every operation in place.
#include "bench/WorkloadKernel.h"

#include "bench/WorkloadSteps.h"

namespace WorkloadKernel {

void fill() { detail::fillLoop(); }

void step() {
    detail::step([](int) {});
}

}  // namespace WorkloadKernel
