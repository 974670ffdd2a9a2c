// The local time of day, in one consistent reading.
#pragma once

#include <cstdint>

namespace Platform {

struct TimeOfDay {
    std::uint8_t hours = 0;  // 0..23
    std::uint8_t minutes = 0;  // 0..59
    std::uint8_t seconds = 0;  // 0..59
    std::uint8_t hundredths = 0;  // 0..99, the sub-second part cut down to whole hundredths
};

class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual TimeOfDay now() = 0;
};

}  // namespace Platform
