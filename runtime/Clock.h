// The time of day as seconds since midnight, in Single arithmetic.
#pragma once

#include "numeric/Types.h"

namespace Clock {

// Reads the platform's time of day once and converts it: ((60h + m) * 60 + s) * 100 + c, then / 100.
Single secondsSinceMidnight();

}  // namespace Clock
