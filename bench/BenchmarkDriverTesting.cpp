// The tests' watched main flow.
#include "bench/BenchmarkDriverTesting.h"

#include "bench/BenchmarkDriverFlow.h"

namespace BenchmarkDriver {

void timedPhase(PassHook hook) { detail::timedPhase(hook); }

void run(PassHook hook) {
    detail::beforeTimedPhase();
    detail::timedPhase(hook);
    detail::afterTimedPhase();
}

}  // namespace BenchmarkDriver
