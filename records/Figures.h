// Figures as the forms write them: by a printf format for people, and as the shortest decimal that
// reads back as the same double for programs.
#pragma once

#include <string>

namespace Figures {

std::string printed(const char* format, double value);
std::string shortest(double value);

}  // namespace Figures
