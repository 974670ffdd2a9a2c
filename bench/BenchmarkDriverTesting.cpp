// The tests' watched main flow.
#include "bench/BenchmarkDriverTesting.h"

#include "bench/BenchmarkDriverFlow.h"

namespace BenchmarkDriver {

// Gives tests the program's own flow with a hook run before the pass watch, inside the timed span.
void timedPhase(PassHook hook) {
    detail::timedPhase([hook](int pass) {
        hook(pass);
        detail::watchPass();
    });
}

void run(PassHook hook) {
    detail::beforeTimedPhase();
    timedPhase(hook);
    detail::afterTimedPhase();
}

}  // namespace BenchmarkDriver
