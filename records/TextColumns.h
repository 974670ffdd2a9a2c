// The width of shown text on a terminal, and text wrapped to a width, by display columns: a wide
// character takes two, a combining mark none, and a line never breaks inside a character or before
// a mark that joins the character ahead of it.
#pragma once

#include <locale.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace TextColumns {

// The columns of `text`, well-formed UTF-8 as shown text is: each character's by wcwidth in
// `locale` (a UTF-8 locale the caller chose), or one a character when `locale` is (locale_t)0;
// a character wcwidth does not know counts one.
std::size_t columns(std::string_view text, locale_t locale);

// `text` on lines of at most `width` columns, each line `indent` then text (`first` instead of
// `indent` on the first line, of the same width), broken at blanks, and a word longer than a line
// between two characters; every line ends in "\n".
std::string wrapped(std::string_view text, const std::string& indent, std::size_t width,
                    const std::string& first, locale_t locale);

}  // namespace TextColumns
