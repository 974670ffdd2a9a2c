// What the tests may do to the workload kernel beyond running its steps. The program never includes
// this header.
#pragma once

namespace WorkloadKernel {

// Called just before each statement of a step with its number (1..14), so a test can look at the
// state between statements. The program sets none.
using StatementHook = void (*)(int statement);
void setStatementHook(StatementHook hook);

}  // namespace WorkloadKernel
