// A time source that returns a fixed list of readings in turn (the last one repeats).
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/TimeSource.h"

namespace TestSupport {

// Plays back a fixed list of times to code that reads the time through TimeSource. Each call of
// now() moves one reading on until the last, and parse makes readings from text.
class ScriptedClock final : public Platform::TimeSource {
public:
    explicit ScriptedClock(std::vector<Platform::TimeOfDay> readings)
        : readings_(std::move(readings)) {}

    Platform::TimeOfDay now() override {
        // An empty list makes at() throw std::out_of_range.
        const Platform::TimeOfDay t = readings_.at(next_);
        // With two readings, next_ stops at 1 and the second is returned from then on.
        if (next_ + 1 < readings_.size()) {
            ++next_;
        }
        return t;
    }

    // "HH:MM:SS.cc"
    static Platform::TimeOfDay parse(const std::string& text) {
        unsigned h = 0, m = 0, s = 0, c = 0;
        // These limits also keep each value within the 8 bits it is cast to.
        if (std::sscanf(text.c_str(), "%u:%u:%u.%u", &h, &m, &s, &c) != 4 || h > 23 || m > 59 ||
            s > 59 || c > 99) {
            throw std::invalid_argument("time of day must read HH:MM:SS.cc: " + text);
        }
        return Platform::TimeOfDay{static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(m),
                                   static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(c)};
    }

private:
    std::vector<Platform::TimeOfDay> readings_;
    std::size_t next_ = 0;
};

}  // namespace TestSupport
