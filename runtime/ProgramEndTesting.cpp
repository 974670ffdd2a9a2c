// The tests' view and reset of the run-time error state.
#include "runtime/ProgramEndTesting.h"

#include "runtime/ProgramEndInternal.h"

namespace Runtime {

ErrorCode currentError() { return detail::errorState.current; }

void resetErrorStateForTest() { detail::errorState = detail::ErrorState{}; }

}  // namespace Runtime
