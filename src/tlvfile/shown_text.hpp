// Text from outside the program (file names, arguments, values, JSON) as a message shows it.
#pragma once

#include <string>
#include <string_view>

namespace tlv {

// The text with every control character (C0, DEL, C1) and every byte that is not part of
// well-formed UTF-8 written as \xNN, so that no message sends a terminal a sequence.
std::string shown_text(std::string_view text);

}  // namespace tlv
