// formatSingle against a slow reference formatter kept here: the exact decimal expansion of the
// Single is built digit by digit in a vector (m x 2^q, or m x 5^-q shifted by -q places), the two
// roundings are done on 64-bit integers and the text is laid out by padding and cutting strings.
// Sampled bit patterns cover every exponent field, both signs, edge fractions and the Singles around
// every power of ten.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/Format.h"

namespace {

// A non-negative integer as decimal digits, least significant first.
using BigDecimal = std::vector<std::uint8_t>;

BigDecimal fromInteger(std::uint64_t value) {
    BigDecimal digits;
    do {
        digits.push_back(static_cast<std::uint8_t>(value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

void multiplySmall(BigDecimal& digits, std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint8_t& d : digits) {
        const std::uint64_t t = d * factor + carry;
        d = static_cast<std::uint8_t>(t % 10);
        carry = t / 10;
    }
    while (carry != 0) {
        digits.push_back(static_cast<std::uint8_t>(carry % 10));
        carry /= 10;
    }
}

void multiplyByPower(BigDecimal& digits, std::uint64_t base, int power) {
    // Chunks keep the factor below 2^31 so digit x factor + carry stays far inside 64 bits.
    std::uint64_t chunk = 1;
    int inChunk = 0;
    for (int i = 0; i < power; ++i) {
        chunk *= base;
        if (++inChunk == 12) {
            multiplySmall(digits, chunk);
            chunk = 1;
            inChunk = 0;
        }
    }
    if (inChunk != 0) {
        multiplySmall(digits, chunk);
    }
}

// The reference text of the Single with bit pattern `bits`. An all-ones exponent field is read like
// any other exponent, as formatSingle does.
std::string referenceFormat(std::uint32_t bits) {
    const std::uint32_t field = (bits >> 23) & 0xFFu;
    if (field == 0) {
        return " 0";
    }
    const std::uint64_t m = (bits & 0x7F'FFFFu) | 0x80'0000u;
    const int q = static_cast<int>(field) - 150;

    // Exact value = N x 10^-shift.
    BigDecimal n = fromInteger(m);
    int shift = 0;
    if (q >= 0) {
        multiplyByPower(n, 2, q);
    } else {
        multiplyByPower(n, 5, -q);
        shift = -q;
    }
    // All significant digits, most significant first; the value is 0.S x 10^k.
    std::string s;
    for (auto it = n.rbegin(); it != n.rend(); ++it) {
        s.push_back(static_cast<char>('0' + *it));
    }
    int k = static_cast<int>(s.size()) - shift;

    // 16 digits, half up: add 5 at the 17th place and cut.
    std::uint64_t d16 = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        d16 = d16 * 10 + (i < s.size() ? static_cast<std::uint64_t>(s[i] - '0') : 0);
    }
    if (s.size() > 16 && s[16] >= '5') {
        ++d16;
    }
    if (d16 == 10'000'000'000'000'000ull) {
        d16 /= 10;
        ++k;
    }
    std::uint64_t digits = d16;
    int e = k - 16;
    while (digits % 10 == 0) {
        digits /= 10;
        ++e;
    }

    // Seven digits, decided by the 8th alone.
    int count = static_cast<int>(std::to_string(digits).size());
    if (count > 7) {
        std::uint64_t scale = 1;
        for (int i = 0; i < count - 8; ++i) {
            scale *= 10;
        }
        const std::uint64_t eight = digits / scale;  // the first 8 digits
        digits = eight / 10 + (eight % 10 >= 5 ? 1 : 0);
        e += count - 7;
        while (digits % 10 == 0) {
            digits /= 10;
            ++e;
        }
    }
    const std::string text = std::to_string(digits);
    count = static_cast<int>(text.size());

    std::string out = (bits >> 31) != 0 ? "-" : " ";
    if (e > 7 || e < -7 || e + count > 7) {
        char tail[16];
        std::snprintf(tail, sizeof tail, "E%+03d", e + count - 1);
        out += text.substr(0, 1);
        if (count > 1) {
            out += "." + text.substr(1);
        }
        out += tail;
    } else if (e >= 0) {
        out += text + std::string(static_cast<std::size_t>(e), '0');
    } else {
        // Pad with zeros so at least one digit stands before the point, place the point, then drop
        // the zero in front of it.
        std::string padded = text;
        if (static_cast<int>(padded.size()) <= -e) {
            padded.insert(0, static_cast<std::size_t>(-e - static_cast<int>(padded.size()) + 1), '0');
        }
        padded.insert(padded.size() - static_cast<std::size_t>(-e), ".");
        if (padded.rfind("0.", 0) == 0) {
            padded.erase(0, 1);
        }
        out += padded;
    }
    return out;
}

std::vector<std::uint32_t> samplePatterns() {
    std::vector<std::uint32_t> patterns;
    std::mt19937 rng(0x5EED'F0A7u);
    const std::uint32_t edgeFractions[] = {0, 1, 2, 0x3F'FFFF, 0x40'0000, 0x7F'FFFE, 0x7F'FFFF};
    for (std::uint32_t sign = 0; sign < 2; ++sign) {
        for (std::uint32_t field = 0; field <= 0xFF; ++field) {
            const std::uint32_t top = (sign << 31) | (field << 23);
            for (const std::uint32_t f : edgeFractions) {
                patterns.push_back(top | f);
            }
            for (int i = 0; i < 600; ++i) {
                patterns.push_back(top | (static_cast<std::uint32_t>(rng()) & 0x7F'FFFFu));
            }
        }
    }
    // The Singles around each power of ten, where the 7-digit rounding carries through nines and the
    // notation changes.
    for (int decade = -38; decade <= 38; ++decade) {
        char literal[16];
        std::snprintf(literal, sizeof literal, "1e%d", decade);
        const std::uint32_t centre = std::bit_cast<std::uint32_t>(std::strtof(literal, nullptr));
        for (std::uint32_t delta = 0; delta < 400; ++delta) {
            patterns.push_back(centre + delta);
            patterns.push_back(centre - delta);
            patterns.push_back((centre + delta) | 0x8000'0000u);
        }
    }
    return patterns;
}

TEST(FormatOracle, SampledPatternsMatchExactReference) {
    int mismatches = 0;
    for (const std::uint32_t bits : samplePatterns()) {
        const std::string got = formatSingle(Single{bits});
        const std::string want = referenceFormat(bits);
        const bool lengthOk = got.size() >= 2 && got.size() <= 13 && got.back() != ' ';
        if (got != want || !lengthOk) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%08X", bits);
            ADD_FAILURE() << "bits " << hex << ": got \"" << got << "\", want \"" << want << "\"";
            if (++mismatches == 20) {
                FAIL() << "stopping after 20 mismatches";
            }
        }
    }
}

}  // namespace
