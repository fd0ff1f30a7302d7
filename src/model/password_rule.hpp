// The rule every stored password obeys: exactly six characters, none of them a blank.
#pragma once

#include <string_view>

namespace tlv {

inline constexpr std::string_view password_rule_message = "PASSWORD must have 6 characters with NO spaces";

inline bool password_rule(std::string_view password) {
    return password.size() == 6 && password.find(' ') == std::string_view::npos;
}

// The rule for stored bytes, which may be any byte: a byte that shows blank (0, and 255, the
// no-break space of code page 437) breaks it as a blank does.
inline bool stored_password_rule(std::string_view password) {
    return password_rule(password) && password.find('\0') == std::string_view::npos &&
           password.find('\xFF') == std::string_view::npos;
}

}  // namespace tlv
