// The tests' reset of the run's flags.
#include "runtime/RunStateTesting.h"

#include "runtime/RunStateInternal.h"

namespace Runtime {

void resetRunStateForTest() {
    detail::runningFlag = false;
    detail::detected = false;
    detail::inputNotConsole = false;
    detail::outputNotConsole = false;
}

}  // namespace Runtime
