// The message line: a mistake reported on row 24 until the user has seen it and pressed Esc.
#pragma once

#include <string_view>

#include "console/console.hpp"

namespace tlv {

// Reports the message on row 24, blinking white on red, between its fixed texts, and holds
// the program until a lone Esc, so that no mistake goes unseen; the row is then blanked up to
// column 79 and the colours left light grey on black.
void show_message_line(Console& console, std::string_view message);

}  // namespace tlv
