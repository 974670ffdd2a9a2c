// What the tests may do to the generator beyond drawing from it and resetting it: read and set its
// state. The program never includes this header.
#pragma once

#include "numeric/Random.h"

namespace Numeric {

RandomState& randomState();

}  // namespace Numeric
