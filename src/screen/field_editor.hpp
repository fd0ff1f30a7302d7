// The one-line field editor on row 23: prompt, bracketed field, keys filtered by kind.
#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "model/catalogue.hpp"

namespace tlv {

inline constexpr int prompt_row = 23;
// What edit_field gives: the answer typed, or the request to go back (Esc, the up arrow).
struct FieldAnswer {
    std::string text;  // at most `width` characters, "" for Enter on nothing; "" when going back
    bool back = false;
    bool operator==(const FieldAnswer&) const = default;
};
inline const FieldAnswer go_back{"", true};

FieldAnswer edit_field(Console& console, std::string_view prompt, int width, Kind kind);

}  // namespace tlv
