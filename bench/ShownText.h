// How the program echoes text a user gave it (an unrecognised argument, an option's value, a file
// name), so that no argument can reach the terminal as a control, reorder or hide the rest of the
// line, or join the quote before it.
#pragma once

#include <string>
#include <string_view>

namespace CommandLine {

// `value` with every byte that could not be seen for what it is written as \xHH (two upper-case
// hexadecimal digits, one escape per byte, so $'...' in a shell gives the argument back):
// - bytes that are not part of well-formed UTF-8 (stray continuation bytes, a lead byte without
//   its continuation, overlong forms, surrogates, code points above U+10FFFF);
// - the controls: C0, DEL and C1 (U+0080 to U+009F, encoded or as raw bytes);
// - the format characters (U+202E and the other direction marks, U+200B, U+FEFF, U+2066 to
//   U+2069, ...) and the line and paragraph separators U+2028 and U+2029;
// - a combining mark with nothing printable before it (at the start, or after an escape).
// Every other character, ASCII or not, is written as it is.
std::string shownValue(std::string_view value);

// Whether shownValue writes `text` as it is: every character one that can be seen for what it is.
bool isPrintableText(std::string_view text);

}  // namespace CommandLine
