// The one-line field editor on row 23: prompt, bracketed field, keys filtered by kind.
#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "model/catalogue.hpp"

namespace tlv {

inline constexpr int prompt_row = 23;
// What edit_field returns for Esc or the up arrow.
inline constexpr std::string_view back_request = "+";

// The answer typed (at most `width` characters), "" for Enter on nothing, or "+".
std::string edit_field(Console& console, std::string_view prompt, int width, Kind kind);

}  // namespace tlv
