// The glyphs of the PC character set (code page 437) as Unicode, for a terminal in a UTF-8 locale,
// and the plain-ASCII stand-ins for any other terminal.
#pragma once

#include <cstdint>

namespace Platform::TerminalGlyphs {

// The Unicode character the PC shows for each byte; 0 and 255 show as a blank, 1..31 and 127 as
// their pictures (smiley, card suits, arrows, house).
char32_t unicodeGlyph(std::uint8_t character);

// For a terminal without UTF-8: printable ASCII as it is, a blank for 0 and 255, '?' for the rest.
char asciiGlyph(std::uint8_t character);

}  // namespace Platform::TerminalGlyphs
