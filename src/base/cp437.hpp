// Code page 437 and Unicode: the glyph of every byte, and the byte of a typed character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/utf8.hpp"

namespace tlv {

// The Unicode character of a code page 437 byte (0 stays 0; 1-31 and 127 are the VGA glyphs).
char32_t cp437_to_unicode(std::uint8_t code);

// The code page 437 byte of a Unicode character, if it has one.
std::optional<std::uint8_t> unicode_to_cp437(char32_t character);

// A UTF-8 text as the keyboard would type it: printable ASCII as itself, every other character
// by its code page 437 form from 80 hex on. Nothing when a character has no such form (control
// characters included) or the UTF-8 is broken.
std::optional<std::string> typed_text(std::string_view utf8);

// Why typed_text gives nothing for the text, for a message after a setting's name: its first
// byte that is not UTF-8 ("takes UTF-8, whatever the locale: byte C4 is not UTF-8"), or its
// first character without a typed form ("... U+20AC has no code page 437 form"); "" when
// typed_text takes it.
std::string untyped_reason(std::string_view utf8);

// A stand-in for terminals without UTF-8: ASCII as itself, line and block characters from the
// terminal's line-drawing set (returned as its letter, with `line_drawing` set), else "?".
char ascii_stand_in(std::uint8_t code, bool& line_drawing);

}  // namespace tlv
