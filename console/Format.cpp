// Placeholder: the exact seven-step formatting lands with the number formatting work.
#include "console/Format.h"

std::string formatSingle(Single) { return " 0"; }
