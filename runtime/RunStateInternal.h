// The run's flags themselves, shared by runtime/RunState.cpp and the tests' reset of them
// (runtime/RunStateTesting.cpp).
#pragma once

namespace Runtime::detail {

extern bool runningFlag;
extern bool detected;
extern bool inputNotConsole;
extern bool outputNotConsole;

}  // namespace Runtime::detail
