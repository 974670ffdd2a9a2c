// A run's result as its record keeps it: the result line's number without the blank that stands
// for a plus sign, the same text whether one copy or several made the run.
#pragma once

#include <string>

#include "console/NumberText.h"

namespace ResultText {

inline std::string of(Single result) {
    const std::string printed = formatSingle(result);
    return printed.starts_with(' ') ? printed.substr(1) : printed;
}

}  // namespace ResultText
