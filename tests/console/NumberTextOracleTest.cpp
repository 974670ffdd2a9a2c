// formatSingle against a slow reference formatter kept here: the exact decimal expansion of the
// Single is built in a vector of nine-digit limbs (m x 2^q, or m x 5^-q shifted by -q places), the two
// roundings are done on 64-bit integers and the text is laid out by padding and cutting strings.
// Sampled bit patterns cover every exponent field, both signs, edge fractions and the Singles around
// every power of ten.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/NumberText.h"

namespace {

// A non-negative integer in limbs of nine decimal digits, least significant first.
using BigDecimal = std::vector<std::uint32_t>;
constexpr std::uint64_t limbBase = 1'000'000'000;

void multiplySmall(BigDecimal& limbs, std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
        const std::uint64_t t = limb * factor + carry;
        limb = static_cast<std::uint32_t>(t % limbBase);
        carry = t / limbBase;
    }
    while (carry != 0) {
        limbs.push_back(static_cast<std::uint32_t>(carry % limbBase));
        carry /= limbBase;
    }
}

// Multiplies by base^power, in factors below 2^31 so limb x factor + carry stays inside 64 bits.
void multiplyByPower(BigDecimal& limbs, std::uint64_t base, int power) {
    std::uint64_t chunk = 1;
    for (int i = 0; i < power; ++i) {
        if (chunk * base >= (1ull << 31)) {
            multiplySmall(limbs, chunk);
            chunk = 1;
        }
        chunk *= base;
    }
    multiplySmall(limbs, chunk);
}

// The decimal digits, most significant first, without leading zeros.
std::string digitsOf(const BigDecimal& limbs) {
    std::string s = std::to_string(limbs.back());
    for (auto it = limbs.rbegin() + 1; it != limbs.rend(); ++it) {
        const std::string limb = std::to_string(*it);
        s.append(9 - limb.size(), '0');
        s += limb;
    }
    return s;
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
    BigDecimal n{static_cast<std::uint32_t>(m)};
    int shift = 0;
    if (q >= 0) {
        multiplyByPower(n, 2, q);
    } else {
        multiplyByPower(n, 5, -q);
        shift = -q;
    }
    // All significant digits, most significant first; the value is 0.S x 10^k.
    const std::string s = digitsOf(n);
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
        out.push_back(text[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(text, 1);
        }
        out += tail;
    } else if (e >= 0) {
        out += text;
        out.append(static_cast<std::size_t>(e), '0');
    } else {
        // Pad with zeros so at least one digit stands before the point, split off the last -e
        // digits as the fraction, then drop the zero in front of the point.
        const std::size_t places = static_cast<std::size_t>(-e);
        std::string padded(places + 1 > text.size() ? places + 1 - text.size() : 0, '0');
        padded += text;
        std::string whole = padded.substr(0, padded.size() - places);
        if (whole == "0") {
            whole.clear();
        }
        out += whole;
        out.push_back('.');
        out += padded.substr(padded.size() - places);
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
