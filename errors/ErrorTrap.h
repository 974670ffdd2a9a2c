// Test seam: while a trap is in scope, Runtime::raiseError hands the failure to a handler that
// throws RaisedError instead of reporting and ending the process, so a unit test or a tool can check
// which error an operation raises. The trap puts the handler it found back when it goes. The program
// never includes this header: a raise costs it nothing beyond its own handler.
#pragma once

#include "errors/ErrorCode.h"
#include "errors/Raise.h"

namespace Runtime {

struct RaisedError {
    ErrorCode code;
};

class ErrorTrap {
public:
    ErrorTrap() : previous_(setErrorHandler(&throwRaised)) {}
    ~ErrorTrap() { setErrorHandler(previous_); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    [[noreturn]] static void throwRaised(ErrorCode code) { throw RaisedError{code}; }

    ErrorHandler previous_;
};

}  // namespace Runtime
