// The one setting besides the switch: the password a new file starts with, for both programs.
#pragma once

#include <optional>
#include <string>

namespace tlv {

inline constexpr const char* default_password_variable = "TLVCONFIG_DEFAULT_PASSWORD";

struct DefaultPassword {
    std::string password;  // in code page 437; valid when error is empty
    std::string error;
};

// The value of the setting as UTF-8 text (nothing when unset), taken as the keyboard would
// type it into the password field, and checked against the password rule.
DefaultPassword default_password_setting(const std::optional<std::string>& value);

}  // namespace tlv
