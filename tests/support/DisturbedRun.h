// A pass hook for the main flow that makes the second of repeated runs compute a different state:
// halfway through it, the generator's state takes one step it should not. Header-only, for the unit
// tests and the test programs alike.
#pragma once

#include "numeric/RandomTesting.h"

namespace TestSupport {

// Runs begun since the count was last set to 0 (a run begins with pass 1).
inline int runsBegun = 0;

inline void disturbSecondRun(int pass) {
    if (pass == 1) {
        ++runsBegun;
    }
    if (runsBegun == 2 && pass == 500) {
        Numeric::randomState().value ^= 1;
    }
}

}  // namespace TestSupport
