// The action that follows a print item.
#pragma once

#include <cstdint>

enum class PrintEnd : std::uint8_t { zone = 0, none = 1, lineEnd = 2 };
