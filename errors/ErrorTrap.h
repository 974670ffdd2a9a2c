// Test hook: while a trap is in scope, Runtime::raiseError throws RaisedError instead of reporting
// and ending the process, so a unit test can check which error an operation raises. The program
// itself never installs one.
#pragma once

#include "errors/ErrorCode.h"

namespace Runtime {

struct RaisedError {
    ErrorCode code;
};

class ErrorTrap {
public:
    ErrorTrap();
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    static bool active();
};

}  // namespace Runtime
