// A value as the kernel's files give it, without the white space around it: the blanks and tabs
// of a "model name\t: Intel ..." line of /proc/cpuinfo, the line end of a sysfs file.
#pragma once

#include <string_view>

namespace Platform {

inline constexpr std::string_view trimmedAway = " \t\r\n";

inline std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(trimmedAway);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(trimmedAway);
    return text.substr(first, last - first + 1);
}

}  // namespace Platform
