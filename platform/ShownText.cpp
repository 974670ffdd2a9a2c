// UTF-8 read one sequence at a time, each character looked up in the Unicode classes of
// platform/UnicodeClasses.inc, which the program carries itself so that a text is shown the same
// on every host whatever its locale data.
#include "platform/ShownText.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <span>

namespace Platform::ShownText {

namespace {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

#include "platform/UnicodeClasses.inc"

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

bool invisible(char32_t point) { return within(invisibleRanges, point); }

constexpr char upperDigits[] = "0123456789ABCDEF";
constexpr char lowerDigits[] = "0123456789abcdef";

// The length of a cut value in decimal, as "… (N bytes)" tells it.
void writeLength(std::size_t length, Append append, void* to) {
    char digits[std::numeric_limits<std::size_t>::digits10 + 1];
    std::size_t count = 0;
    do {
        digits[sizeof digits - ++count] = static_cast<char>('0' + length % 10);
        length /= 10;
    } while (length != 0);
    append(to, "\u2026 (");
    append(to, std::string_view(digits + sizeof digits - count, count));
    append(to, " bytes)");
}

}  // namespace

void write(std::string_view value, std::size_t longest, Append append, void* to) {
    bool afterPrintable = false;  // whether the last thing written is a character as it is
    for (std::size_t i = 0; i < value.size();) {
        const Sequence s = sequenceAt(value, i);
        // A broken sequence is escaped one byte at a time; the text after it is read afresh.
        const std::size_t length = s.length == 0 ? 1 : s.length;
        if (length > longest - std::min(i, longest)) {
            writeLength(value.size(), append, to);
            return;
        }
        const std::string_view bytes = value.substr(i, length);
        i += length;
        const bool hidden = s.length == 0 || control(s.point) || invisible(s.point) ||
                            (!afterPrintable && within(combiningRanges, s.point));
        if (hidden) {
            for (const char c : bytes) {
                const auto byte = static_cast<unsigned char>(c);
                const char escape[] = {'\\', 'x', upperDigits[byte >> 4], upperDigits[byte & 0x0F]};
                append(to, std::string_view(escape, sizeof escape));
            }
        } else {
            append(to, bytes);
        }
        afterPrintable = !hidden;
    }
}

std::string of(std::string_view value, std::size_t longest) {
    std::string shown;
    appendTo(shown, value, longest);
    return shown;
}

bool isPrintable(std::string_view text) {
    return of(text, std::numeric_limits<std::size_t>::max()) == text;
}

std::string jsonVisible(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    const auto escape = [&](char32_t unit) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) {
            out += lowerDigits[(unit >> shift) & 0x0F];
        }
    };
    for (std::size_t i = 0; i < json.size();) {
        const Sequence s = sequenceAt(json, i);
        if (s.length == 0) {
            escape(0xFFFD);
            ++i;
            continue;
        }
        // The writer has escaped C0 inside strings; what is left of it is the layout's own
        // line feeds and blanks.
        const bool hidden = (s.point >= 0x7F && s.point <= 0x9F) || invisible(s.point);
        if (!hidden) {
            out += json.substr(i, s.length);
        } else if (s.point > 0xFFFF) {
            const char32_t above = s.point - 0x10000;
            escape(0xD800 + (above >> 10));
            escape(0xDC00 + (above & 0x3FF));
        } else {
            escape(s.point);
        }
        i += s.length;
    }
    return out;
}

}  // namespace Platform::ShownText
