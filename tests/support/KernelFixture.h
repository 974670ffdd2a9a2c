// The program's state as the driver leaves it before the first workload step: every variable 0.0,
// the generator at its initial value, fillArray dimensioned 1 to 1000. Shared by the kernel's tests
// and its census tests (header-only, since the census tests link the counting copy of the libraries).
#pragma once

#include <gtest/gtest.h>

#include "bench/ProgramState.h"

namespace TestSupport {

class KernelFixture : public ::testing::Test {
protected:
    void SetUp() override { ProgramState::enterStartingState(); }
    void TearDown() override { ProgramState::clearVariables(); }
};

}  // namespace TestSupport
