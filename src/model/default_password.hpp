// The one setting besides the switch: the password a new file starts with, for both programs.
#pragma once

#include <optional>
#include <string>

namespace tlv {

inline constexpr const char* default_password_variable = "TLVCONFIG_DEFAULT_PASSWORD";

struct DefaultPassword {
    std::string password;  // valid when error is empty
    std::string error;
};

// The value of the setting (nullptr when unset) checked against the password rule.
DefaultPassword default_password_setting(const char* value);

}  // namespace tlv
