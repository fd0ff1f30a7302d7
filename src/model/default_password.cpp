// Reading and checking the default-password setting.
#include "model/default_password.hpp"

#include "model/catalogue.hpp"
#include "model/password_rule.hpp"

namespace tlv {

DefaultPassword default_password_setting(const char* value) {
    if (value == nullptr) return {std::string(parameter(1).default_text), ""};
    std::string password = value;
    if (!password_rule(password)) {
        return {"", std::string(default_password_variable) +
                        " must be exactly 6 characters with no spaces"};
    }
    return {password, ""};
}

}  // namespace tlv
