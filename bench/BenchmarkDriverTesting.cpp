// The tests' watched main flow.
#include "bench/BenchmarkDriverTesting.h"

#include "bench/BenchmarkDriverFlow.h"

namespace BenchmarkDriver {

void timedPhase(PassHook hook, const PassWatch& watch) {
    // The hook is called without a check, so it must not be null. The watch may be empty, and is
    // then skipped.
    detail::timedPhase([hook, &watch](int pass) {
        hook(pass);
        if (watch) {
            watch();
        }
    });
}

void run(PassHook hook) {
    detail::beforeTimedPhase();
    timedPhase(hook);
    detail::afterTimedPhase();
}

}  // namespace BenchmarkDriver
