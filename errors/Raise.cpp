// The bottom of the failure path: the handler the run-time registered at start-up.
#include "errors/Raise.h"

#include <cstdlib>

#include "errors/ExitStatus.h"

namespace Runtime {

namespace {

ErrorHandler handler = nullptr;

}  // namespace

ErrorHandler setErrorHandler(ErrorHandler newHandler) {
    const ErrorHandler previous = handler;
    handler = newHandler;
    return previous;
}

void raiseError(ErrorCode code) {
    if (handler != nullptr) {
        handler(code);
    }
    // Nothing to report through: the failed operation still never gets control back, and the
    // process does not end with the status of a successful run.
    std::_Exit(ExitStatus::error);
}

}  // namespace Runtime
