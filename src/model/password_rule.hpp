// The rules a stored password obeys: exactly six characters, none of them a blank. Typed,
// only the space is a blank; stored bytes have two more that show blank.
#pragma once

#include <string_view>

namespace tlv {

inline constexpr std::string_view password_rule_message = "PASSWORD must have 6 characters with NO spaces";

// The editor's rule: six characters, and a space refused.
inline bool password_rule_no_space(std::string_view password) {
    return password.size() == 6 && password.find(' ') == std::string_view::npos;
}

// The rule for stored bytes, which may be any byte: a byte that shows blank (0, and 255, the
// no-break space of code page 437) refused as a space is.
inline bool password_rule_no_blank_byte(std::string_view password) {
    return password_rule_no_space(password) && password.find('\0') == std::string_view::npos &&
           password.find('\xFF') == std::string_view::npos;
}

}  // namespace tlv
