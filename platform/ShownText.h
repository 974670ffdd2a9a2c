// How the program shows a text it did not write itself (an argument, a file name, TERM, a record's
// label, host or build text), so that no such text can reach the terminal as a control, reorder or
// hide the rest of the line, join the quote before it, or fill the screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform::ShownText {

// The most bytes of one value that are shown; the rest is told by its length.
inline constexpr std::size_t longestShown = 200;

// `value` with every byte that could not be seen for what it is written as \xHH (two upper-case
// hexadecimal digits, one escape per byte, so $'...' in a shell gives the text back):
// - bytes that are not part of well-formed UTF-8 (stray continuation bytes, a lead byte without
//   its continuation, overlong forms, surrogates, code points above U+10FFFF);
// - the controls: C0, DEL and C1 (U+0080 to U+009F, encoded or as raw bytes);
// - the format characters (U+202E and the other direction marks, U+200B, U+FEFF, U+2066 to
//   U+2069, ...) and the line and paragraph separators U+2028 and U+2029;
// - a combining mark with nothing printable before it (at the start, or after an escape).
// Every other character, ASCII or not, is written as it is. A value longer than `longest` bytes
// is shown up to the last whole character within them, then "… (N bytes)", N its whole length.
std::string of(std::string_view value, std::size_t longest = longestShown);

// The same, given piece by piece to `append(to, piece)`; nothing here allocates, for the messages
// that must still be made once memory has run out.
using Append = void (*)(void* to, std::string_view piece);
void write(std::string_view value, std::size_t longest, Append append, void* to);

// Appends what of() shows to `out`, any text type with += of a string_view.
template <typename Text>
void appendTo(Text& out, std::string_view value, std::size_t longest = longestShown) {
    write(
        value, longest, [](void* to, std::string_view piece) { *static_cast<Text*>(to) += piece; },
        &out);
}

// Whether `text` is shown as it is, whatever its length: every character one that can be seen
// for what it is.
bool isPrintable(std::string_view text);

// A JSON text as a JSON writer made it (well-formed UTF-8, its C0 controls escaped inside strings)
// with DEL, the C1 controls and the format and separator characters above written as JSON's
// \uXXXX escapes (a surrogate pair beyond U+FFFF), so that printing the file shows every one of
// them. The meaning of the JSON is unchanged: outside strings it holds none of them. A byte that is
// not part of well-formed UTF-8 becomes \ufffd.
std::string jsonVisible(std::string_view json);

}  // namespace Platform::ShownText
