// wcwidth answers for the calling thread's locale, so the given one is taken for the count alone
// and the thread's own put back.
#include "records/TextColumns.h"

#include <wchar.h>

#include <vector>

namespace TextColumns {

namespace {

// The length of the UTF-8 character that starts with `lead`, and its code point.
std::size_t characterAt(std::string_view text, std::size_t at, char32_t& code) {
    // Plain char may be signed, in which case a byte above 0x7F would compare as negative and miss
    // every range test below.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    // The leads are tested from the highest down, and each mask keeps the lead's payload bits. For
    // E2 82 AC the code goes 0x2, 0x82, 0x20AC, with length 3.
    if (lead >= 0xF0) {
        length = 4;
        code = lead & 0x07U;
    } else if (lead >= 0xE0) {
        length = 3;
        code = lead & 0x0FU;
    } else if (lead >= 0xC0) {
        length = 2;
        code = lead & 0x1FU;
    } else {
        code = lead;
        return 1;
    }
    // A character cut off by the end of the text takes the bytes that are left, at least one, so
    // the caller's loop still advances and never reads past the end.
    if (at + length > text.size()) {
        return text.size() - at;
    }
    for (std::size_t i = 1; i < length; ++i) {
        code = (code << 6U) | (static_cast<unsigned char>(text[at + i]) & 0x3FU);
    }
    return length;
}

struct Piece {
    std::size_t bytes;
    std::size_t columns;
};

// The characters of `text`, each with a mark of no width joined to the one before it.
std::vector<Piece> piecesOf(std::string_view text, locale_t locale) {
    // With no locale given nothing is switched, and the null kept here tells the end of the
    // function that there is nothing to restore.
    const locale_t before = locale != static_cast<locale_t>(0) ? ::uselocale(locale) : nullptr;
    std::vector<Piece> pieces;
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const std::size_t length = characterAt(text, at, code);
        std::size_t width = 1;
        if (locale != static_cast<locale_t>(0)) {
            const int w = ::wcwidth(static_cast<wchar_t>(code));
            // wcwidth gives -1 for a character it cannot place; cast unchecked, that would become
            // a huge width.
            width = w < 0 ? 1 : static_cast<std::size_t>(w);
        }
        // A mark at the very start has no piece to join, so it stands as a piece of zero columns.
        if (width == 0 && !pieces.empty()) {
            pieces.back().bytes += length;
        } else {
            pieces.push_back({length, width});
        }
        at += length;
    }
    if (before != nullptr) {
        ::uselocale(before);
    }
    return pieces;
}

}  // namespace

std::size_t columns(std::string_view text, locale_t locale) {
    std::size_t total = 0;
    for (const Piece& p : piecesOf(text, locale)) {
        total += p.columns;
    }
    return total;
}

std::string wrapped(std::string_view text, const std::string& indent, std::size_t width,
                    const std::string& first, locale_t locale) {
    // At least one column is kept, since the unsigned subtraction would wrap for an indent as wide
    // as the line.
    const std::size_t room = width > indent.size() ? width - indent.size() : 1;
    struct Word {
        std::string text;
        std::size_t columns;
    };
    std::vector<Word> words;
    std::size_t start = 0;
    // At start == text.size() the word is empty and dropped, and the next start ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        end = end == std::string_view::npos ? text.size() : end;
        Word word{{}, 0};
        std::size_t at = start;
        for (const Piece& p : piecesOf(text.substr(start, end - start), locale)) {
            // With room 4, "abcdefghij" becomes "abcd", "efgh", "ij". The second test lets a piece
            // wider than the room stand alone instead of pushing an empty word before it. The loop
            // below never rejoins such parts with a blank, because the piece that starts the later
            // part already overflowed the earlier one.
            if (word.columns + p.columns > room && word.columns > 0) {
                words.push_back(std::move(word));
                word = {{}, 0};
            }
            word.text.append(text.substr(at, p.bytes));
            word.columns += p.columns;
            at += p.bytes;
        }
        // Leading, trailing and repeated blanks give empty words; dropping them leaves single
        // blanks in the output.
        if (!word.text.empty()) {
            words.push_back(std::move(word));
        }
        start = end + 1;
    }
    std::string out;
    std::string line;
    std::size_t lineColumns = 0;
    const std::string* before = &first;
    for (const Word& word : words) {
        // The 1 is the joining blank: with room 10, five columns and a word of four still fit, one
        // of five starts a new line.
        if (!line.empty() && lineColumns + 1 + word.columns > room) {
            out += *before + line + "\n";
            before = &indent;
            line.clear();
            lineColumns = 0;
        }
        if (!line.empty()) {
            line += ' ';
            ++lineColumns;
        }
        line += word.text;
        lineColumns += word.columns;
    }
    // The loop emits a line only when the next word overflows it, so the last one is added here.
    // Without words the result is empty, without even `first`.
    return line.empty() ? out : out + *before + line + "\n";
}

}  // namespace TextColumns
