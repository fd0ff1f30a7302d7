// The rule every stored password obeys: exactly six characters, none of them a blank.
#pragma once

#include <string_view>

namespace tlv {

inline constexpr std::string_view password_rule_message = "PASSWORD must have 6 characters with NO spaces";

inline bool password_rule(std::string_view password) {
    return password.size() == 6 && password.find(' ') == std::string_view::npos;
}

}  // namespace tlv
