// The error code an operation raised, or 0 when it returned.
#pragma once

#include "errors/ErrorCode.h"
#include "errors/RaiseTesting.h"

namespace TestSupport {

template <class Operation>
ErrorCode raisedBy(Operation&& operation) {
    Runtime::ErrorTrap trap;
    try {
        operation();
    } catch (const Runtime::RaisedError& error) {
        return error.code;
    }
    return 0;
}

}  // namespace TestSupport
