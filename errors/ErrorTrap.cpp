// The error trap's depth: how many traps are in scope now.
#include "errors/ErrorTrap.h"

namespace Runtime {

namespace {

int trapDepth = 0;

}  // namespace

ErrorTrap::ErrorTrap() { ++trapDepth; }
ErrorTrap::~ErrorTrap() { --trapDepth; }
bool ErrorTrap::active() { return trapDepth > 0; }

}  // namespace Runtime
