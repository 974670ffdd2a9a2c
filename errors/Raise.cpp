// The bottom of the failure path: the error trap of the unit tests, then the handler the run-time
// registered at start-up.
#include "errors/Raise.h"

#include <cstdlib>

#include "errors/ErrorTrap.h"
#include "errors/ExitStatus.h"

namespace Runtime {

namespace {

ErrorHandler handler = nullptr;

}  // namespace

void setErrorHandler(ErrorHandler newHandler) { handler = newHandler; }

void raiseError(ErrorCode code) {
    if (ErrorTrap::active()) {
        throw RaisedError{code};
    }
    if (handler != nullptr) {
        handler(code);
    }
    // Nothing to report through: the failed operation still never gets control back, and the
    // process does not end with the status of a successful run.
    std::_Exit(ExitStatus::error);
}

}  // namespace Runtime
