// An unsigned 128-bit integer made of two 64-bit halves, for the reference model's products and
// quotients on compilers without a 128-bit integer type (32-bit hosts). It has the operations the
// model uses, with the same results as unsigned __int128: arithmetic modulo 2^128, shifts by 0 to
// 127 bits, and division that the caller keeps away from a zero divisor.
#pragma once

#include <bit>
#include <cstdint>

namespace Numeric::Reference::detail {

class TwoHalves {
public:
    constexpr TwoHalves() = default;
    // Implicit, as an integer literal converts to unsigned __int128.
    constexpr TwoHalves(std::uint64_t low) : low_(low) {}  // NOLINT(google-explicit-constructor)
    constexpr TwoHalves(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

    constexpr std::uint64_t high() const { return high_; }
    constexpr std::uint64_t low() const { return low_; }
    constexpr explicit operator std::uint64_t() const { return low_; }

    friend constexpr bool operator==(TwoHalves a, TwoHalves b) = default;
    friend constexpr bool operator<(TwoHalves a, TwoHalves b) {
        return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
    }
    friend constexpr bool operator>=(TwoHalves a, TwoHalves b) { return !(a < b); }

    friend constexpr TwoHalves operator&(TwoHalves a, TwoHalves b) {
        return {a.high_ & b.high_, a.low_ & b.low_};
    }
    friend constexpr TwoHalves operator|(TwoHalves a, TwoHalves b) {
        return {a.high_ | b.high_, a.low_ | b.low_};
    }
    constexpr TwoHalves& operator|=(TwoHalves other) { return *this = *this | other; }

    friend constexpr TwoHalves operator+(TwoHalves a, TwoHalves b) {
        const std::uint64_t low = a.low_ + b.low_;
        return {a.high_ + b.high_ + (low < a.low_ ? 1u : 0u), low};
    }
    friend constexpr TwoHalves operator-(TwoHalves a, TwoHalves b) {
        return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1u : 0u), a.low_ - b.low_};
    }

    friend constexpr TwoHalves operator<<(TwoHalves a, int count) {
        if (count == 0) {
            return a;
        }
        if (count >= 64) {
            return {a.low_ << (count - 64), 0};
        }
        return {a.high_ << count | a.low_ >> (64 - count), a.low_ << count};
    }
    friend constexpr TwoHalves operator>>(TwoHalves a, int count) {
        if (count == 0) {
            return a;
        }
        if (count >= 64) {
            return {0, a.high_ >> (count - 64)};
        }
        return {a.high_ >> count, a.low_ >> count | a.high_ << (64 - count)};
    }

    // The low 128 bits of the product, from 32-bit pieces of the low halves (each partial product
    // fits 64 bits) and the low halves of the cross products.
    friend constexpr TwoHalves operator*(TwoHalves a, TwoHalves b) {
        constexpr std::uint64_t mask = 0xFFFF'FFFFu;
        const std::uint64_t a0 = a.low_ & mask;
        const std::uint64_t a1 = a.low_ >> 32;
        const std::uint64_t b0 = b.low_ & mask;
        const std::uint64_t b1 = b.low_ >> 32;
        const std::uint64_t p00 = a0 * b0;
        const std::uint64_t p01 = a0 * b1;
        const std::uint64_t p10 = a1 * b0;
        const std::uint64_t p11 = a1 * b1;
        const std::uint64_t middle = (p00 >> 32) + (p01 & mask) + (p10 & mask);
        const std::uint64_t low = (p00 & mask) | middle << 32;
        const std::uint64_t high =
            p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32) + a.high_ * b.low_ + a.low_ * b.high_;
        return {high, low};
    }

    // The position of the highest set bit, -1 for zero.
    constexpr int leadingBit() const {
        return high_ != 0 ? 127 - std::countl_zero(high_) : 63 - std::countl_zero(low_);
    }

private:
    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};

struct TwoHalvesDivision {
    TwoHalves quotient;
    TwoHalves remainder;
};

// Long division one bit at a time, from the dividend's leading 1 down; 64-bit operands divide at
// once.
constexpr TwoHalvesDivision divideWithRemainder(TwoHalves dividend, TwoHalves divisor) {
    if (dividend.high() == 0 && divisor.high() == 0) {
        return {dividend.low() / divisor.low(), dividend.low() % divisor.low()};
    }
    TwoHalvesDivision d;
    for (int bit = dividend.leadingBit(); bit >= 0; --bit) {
        d.remainder = d.remainder << 1 | ((dividend >> bit).low() & 1u);
        d.quotient = d.quotient << 1;
        if (d.remainder >= divisor) {
            d.remainder = d.remainder - divisor;
            d.quotient |= 1u;
        }
    }
    return d;
}

constexpr TwoHalves operator/(TwoHalves a, TwoHalves b) {
    return divideWithRemainder(a, b).quotient;
}
constexpr TwoHalves operator%(TwoHalves a, TwoHalves b) {
    return divideWithRemainder(a, b).remainder;
}

}  // namespace Numeric::Reference::detail
