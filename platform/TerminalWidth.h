// The width of the terminal a descriptor is open on, asked of the terminal at every call so that a
// resize between two calls is followed.
#pragma once

#include <cstddef>

namespace Platform {

// The terminal's columns (TIOCGWINSZ), or 0 when `fd` is not a terminal or its size is unknown.
std::size_t terminalColumns(int fd);

}  // namespace Platform
