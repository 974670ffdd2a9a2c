// The echo of a user's text: UTF-8 read one sequence at a time, each character looked up in the
// Unicode classes of bench/UnicodeClasses.inc, which the program carries itself so that the echo
// is the same on every host whatever its locale data.
#include "bench/ShownText.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>

namespace CommandLine {

namespace {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

#include "bench/UnicodeClasses.inc"

bool within(std::span<const CodePointRange> ranges, char32_t point) {
    const auto after =
        std::upper_bound(ranges.begin(), ranges.end(), point,
                         [](char32_t p, const CodePointRange& range) { return p < range.first; });
    return after != ranges.begin() && point <= std::prev(after)->last;
}

struct Sequence {
    std::size_t length = 0;  // 0: the byte at the start is not part of well-formed UTF-8
    char32_t point = 0;
};

// The well-formed UTF-8 sequence that starts at `i`.
Sequence sequenceAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {1, lead};
    }
    std::size_t length = 0;
    char32_t point = 0;
    char32_t least = 0;  // the smallest code point of that length (smaller ones are overlong)
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07u;
        least = 0x10000;
    } else {
        return {};
    }
    if (text.size() - i < length) {
        return {};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            return {};
        }
        point = (point << 6) | (byte(k) & 0x3Fu);
    }
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    if (point < least || surrogate || point > 0x10FFFF) {
        return {};
    }
    return {length, point};
}

bool control(char32_t point) { return point < 0x20 || (point >= 0x7F && point <= 0x9F); }

void appendEscaped(std::string& out, std::string_view bytes) {
    constexpr char digits[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += digits[byte >> 4];
        out += digits[byte & 0x0F];
    }
}

}  // namespace

std::string shownValue(std::string_view value) {
    std::string shown;
    bool afterPrintable = false;  // whether the last thing written is a character as it is
    for (std::size_t i = 0; i < value.size();) {
        const Sequence s = sequenceAt(value, i);
        // A broken sequence is escaped one byte at a time; the text after it is read afresh.
        const std::size_t length = s.length == 0 ? 1 : s.length;
        const std::string_view bytes = value.substr(i, length);
        i += length;
        const bool hidden = s.length == 0 || control(s.point) || within(invisibleRanges, s.point) ||
                            (!afterPrintable && within(combiningRanges, s.point));
        if (hidden) {
            appendEscaped(shown, bytes);
        } else {
            shown += bytes;
        }
        afterPrintable = !hidden;
    }
    return shown;
}

bool isPrintableText(std::string_view text) { return shownValue(text) == text; }

}  // namespace CommandLine
