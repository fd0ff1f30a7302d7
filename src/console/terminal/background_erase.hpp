// Which terminals erase in the background colour set (terminfo's bce), told by TERM alone,
// since no terminal library is used: there a clear can leave the screen's own black.
#pragma once

#include <string_view>

namespace tlv {

bool erases_in_background(std::string_view term);

}  // namespace tlv
