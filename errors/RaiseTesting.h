// What the tests and the tools may do to the failure path beyond raising: while an ErrorTrap is in
// scope, Runtime::raiseError hands the failure to a handler that throws RaisedError instead of
// reporting and ending the process, so that a unit test or a tool can check which error an
// operation raises. The trap puts the handler it found back when it goes. It is built on the
// error handler that errors/Raise.h gives every program; the program never includes this header.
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
