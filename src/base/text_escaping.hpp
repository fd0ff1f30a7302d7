// Text from outside the programs (file names, arguments, values, JSON) as a message shows
// it: escaped so that it sends a terminal nothing and maps back to one text.
#pragma once

#include <string>
#include <string_view>

namespace tlv {

// The text with every control character (C0, DEL, C1), every bidirectional control (U+202A
// to U+202E, U+2066 to U+2069) and every byte that is not part of well-formed UTF-8 written
// as \xNN byte by byte, and on POSIX a backslash as \\, so that no message sends a terminal a
// sequence or reorders what follows, and two texts never print alike. On Windows the
// backslash is the folder separator and stays as it is.
std::string escaped_text(std::string_view text);

// Whether the text is well-formed UTF-8 throughout.
bool valid_utf8(std::string_view text);

}  // namespace tlv
