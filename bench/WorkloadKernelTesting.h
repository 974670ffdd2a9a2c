// What the tests may do to the workload kernel beyond running its steps. The program never includes
// this header; bench/WorkloadKernelTesting.cpp is built only with the tests.
#pragma once

namespace WorkloadKernel {

// One step, the same statements as step(), with `hook` called just before each statement with its
// number (1..14), so a test can look at the state between statements. The hook must not change it.
using StatementHook = void (*)(int statement);
void step(StatementHook hook);

}  // namespace WorkloadKernel
