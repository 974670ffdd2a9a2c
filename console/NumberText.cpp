// formatSingle: the printed form of a Single. The widened value's exact decimal expansion gives its
// first 16 digits (rounded half up at the 16th); those are rounded again to 7 significant digits by
// the 8th digit alone and written in fixed or exponent notation.
#include "console/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "numeric/Arithmetic.h"
#include "numeric/Fields.h"
#include "numeric/HostValues.h"

namespace {

// A magnitude as D x 10^exponent, D written by `count` digit characters with no trailing zero.
struct Decimal {
    std::array<char, 16> digits{};
    int count = 0;
    int exponent = 0;
};

// Every Single is m x 2^q with m < 2^24 and -149 <= q <= 105, so its exact decimal expansion has at
// most 112 significant digits (m x 5^149 < 10^112). Asking to_chars for 120 significant digits makes
// the conversion exact: nothing is rounded, and the digit after the 16th is the true one.
constexpr int exactDigits = 120;

int parseExponent(const char* first, const char* last) {
    int value = 0;
    [[maybe_unused]] const auto result = std::from_chars(first, last, value);
    return value;
}

// The first 16 significant digits of a positive finite magnitude, rounded half up at the 16th, with
// trailing zeros dropped. The magnitude is written 0.d1 d2 ... x 10^k.
Decimal sixteenDigits(double magnitude) {
    // "d.", 119 digits, "e-", at most three exponent digits.
    std::array<char, exactDigits + 8> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                      std::chars_format::scientific, exactDigits - 1);
    // digit i (0-based) of the expansion sits at text[0] for i == 0 and text[i + 1] after the point.
    const auto digitAt = [&text](int i) {
        return text[static_cast<std::size_t>(i == 0 ? 0 : i + 1)];
    };
    const char* exponentStart = text.data() + exactDigits + 2;  // just past the 'e'
    const int k =
        parseExponent(*exponentStart == '+' ? exponentStart + 1 : exponentStart, result.ptr) + 1;

    Decimal d;
    for (int i = 0; i < 16; ++i) {
        d.digits[static_cast<std::size_t>(i)] = digitAt(i);
    }
    int count = 16;
    int power = k;  // the value is 0.d1..d16 x 10^power
    if (digitAt(16) >= '5') {
        // Half up: the tail after the 16th digit is at least half a unit of it. Among all Singles
        // this carry reaches the 8th digit only for 034007F9 and 372FC14F (a 0 there becomes 1), so
        // it never changes a printed text; it is kept so the 16 digits are the ones the rule defines.
        int i = 15;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits[0] = '1';
            ++power;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    while (count > 1 && d.digits[static_cast<std::size_t>(count - 1)] == '0') {
        --count;
    }
    d.count = count;
    d.exponent = power - count;
    return d;
}

// Keeps seven significant digits, rounding up when the 8th digit is 5 or more; nothing beyond the
// 8th digit takes part.
void roundToSeven(Decimal& d) {
    if (d.count <= 7) {
        return;
    }
    const bool up = d.digits[7] >= '5';
    d.exponent += d.count - 7;
    d.count = 7;
    if (up) {
        while (d.count > 0 && d.digits[static_cast<std::size_t>(d.count - 1)] == '9') {
            --d.count;
            ++d.exponent;
        }
        if (d.count == 0) {
            d.digits[0] = '1';
            d.count = 1;
            return;
        }
        ++d.digits[static_cast<std::size_t>(d.count - 1)];
        return;  // the digit just raised is not a zero, so there is no trailing zero to drop
    }
    while (d.count > 1 && d.digits[static_cast<std::size_t>(d.count - 1)] == '0') {
        --d.count;
        ++d.exponent;
    }
}

void appendFixed(std::string& out, const Decimal& d) {
    const int n = d.count;
    const int p = d.exponent + n;  // digits before the point
    const char* digits = d.digits.data();
    if (p >= n) {
        out.append(digits, static_cast<std::size_t>(n));
        out.append(static_cast<std::size_t>(p - n), '0');
    } else if (p > 0) {
        out.append(digits, static_cast<std::size_t>(p));
        out.push_back('.');
        out.append(digits + p, static_cast<std::size_t>(n - p));
    } else {
        out.push_back('.');
        out.append(static_cast<std::size_t>(-p), '0');
        out.append(digits, static_cast<std::size_t>(n));
    }
}

void appendExponentForm(std::string& out, const Decimal& d) {
    out.push_back(d.digits[0]);
    if (d.count > 1) {
        out.push_back('.');
        out.append(d.digits.data() + 1, static_cast<std::size_t>(d.count - 1));
    }
    const int power = d.exponent + d.count - 1;
    out.push_back('E');
    out.push_back(power < 0 ? '-' : '+');
    const int magnitude = power < 0 ? -power : power;
    if (magnitude >= 100) {
        out.push_back(static_cast<char>('0' + magnitude / 100));
    }
    out.push_back(static_cast<char>('0' + magnitude / 10 % 10));
    out.push_back(static_cast<char>('0' + magnitude % 10));
}

// The magnitude of a Single whose exponent field is neither 0 nor all ones, as a host double (exact).
double widenedMagnitude(Single x) { return std::fabs(Numeric::Host::toHost(Numeric::toDouble(x))); }

}  // namespace

std::string formatSingle(Single value) {
    namespace F = Numeric::Fields;
    std::string out;
    out.reserve(13);
    if (F::isZero(value)) {
        // Widening turns every exponent-field-0 pattern, negative zero included, into +0.
        out = " 0";
        return out;
    }
    double magnitude = 0.0;
    if (F::isSpecial(value)) [[unlikely]] {
        // No operation produces an all-ones exponent field and the program's data never holds one.
        // Such a pattern is read as if its field were an ordinary exponent (m x 2^105), so that the
        // text stays a number of the usual shape instead of depending on how the host widens an
        // infinity or NaN.
        using S = Numeric::Format<Single>;
        magnitude = std::ldexp(static_cast<double>(F::fraction(value) | (1u << S::fractionBits)),
                               static_cast<int>(S::allOnes) - S::bias - S::fractionBits);
    } else {
        magnitude = widenedMagnitude(value);
    }
    out.push_back(F::sign(value) ? '-' : ' ');
    Decimal d = sixteenDigits(magnitude);
    roundToSeven(d);
    const int p = d.exponent + d.count;
    if (d.exponent > 7 || d.exponent < -7 || p > 7) {
        appendExponentForm(out, d);
    } else {
        appendFixed(out, d);
    }
    return out;
}
