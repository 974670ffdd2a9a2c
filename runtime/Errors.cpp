// Placeholder error path: the real report, prompt and termination sequence land with the error work.
#include "runtime/Errors.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/ErrorTrap.h"

namespace Runtime {

namespace {
int trapDepth = 0;
}

ErrorTrap::ErrorTrap() { ++trapDepth; }
ErrorTrap::~ErrorTrap() { --trapDepth; }
bool ErrorTrap::active() { return trapDepth > 0; }

void raiseError(ErrorCode code) {
    if (ErrorTrap::active()) {
        throw RaisedError{code};
    }
    std::fprintf(stderr, "\r\nerror %u\r\n", static_cast<unsigned>(code));
    std::exit(255);
}

void endProgram() { std::exit(0); }

}  // namespace Runtime
