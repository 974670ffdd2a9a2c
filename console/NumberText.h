// The printed form of a Single: a sign position, then the shortest decimal form of the value rounded
// to 7 significant digits, in fixed or exponent notation. 2 to 13 characters, no trailing blank.
#pragma once

#include <string>

#include "numeric/Types.h"

std::string formatSingle(Single value);
