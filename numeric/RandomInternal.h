// The generator's one state, shared by numeric/Random.cpp and the tests' access to it
// (numeric/RandomTesting.cpp).
#pragma once

#include "numeric/Random.h"

namespace Numeric::detail {

extern RandomState randomState;

}  // namespace Numeric::detail
