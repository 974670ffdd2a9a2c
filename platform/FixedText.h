// Text in storage of a fixed size, for the messages that must still be made once memory has run
// out (a failed allocation there would end the process before it could say why): nothing here
// allocates. What does not fit is dropped; the start is kept.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace Platform {

template <std::size_t Capacity>
class FixedText {
public:
    FixedText& operator+=(std::string_view text) {
        const std::size_t take = std::min(text.size(), Capacity - length_);
        std::copy_n(text.data(), take, bytes_.data() + length_);
        length_ += take;
        return *this;
    }
    FixedText& operator+=(char c) { return *this += std::string_view(&c, 1); }

    // The value in decimal digits.
    void appendNumber(unsigned long long value) {
        char digits[20];
        std::size_t count = 0;
        do {
            digits[sizeof digits - ++count] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        *this += std::string_view(digits + sizeof digits - count, count);
    }

    void clear() { length_ = 0; }
    bool empty() const { return length_ == 0; }
    const char* data() const { return bytes_.data(); }
    std::size_t size() const { return length_; }
    std::string_view view() const { return {bytes_.data(), length_}; }
    operator std::string_view() const { return view(); }

private:
    std::array<char, Capacity> bytes_{};
    std::size_t length_ = 0;
};

}  // namespace Platform
