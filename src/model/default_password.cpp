// Reading and checking the default-password setting.
#include "model/default_password.hpp"

#include "base/cp437.hpp"
#include "model/answer_rules.hpp"
#include "model/catalogue.hpp"
#include "model/password_rule.hpp"

namespace tlv {

DefaultPassword default_password_setting(const std::optional<std::string>& value) {
    if (!value) return {std::string(parameter(1).default_text), ""};
    // The record holds code page 437: "Ä" is one character there, as when it is typed; and
    // letters are capitals, as typing makes them.
    std::optional<std::string> password = typed_text(*value);
    if (password) password = typed_case(parameter(1).kind, *password);
    if (!password) {
        return {"", std::string(default_password_variable) + " " + untyped_reason(*value)};
    }
    if (!password_rule_no_space(*password)) {
        return {"", std::string(default_password_variable) +
                        " must be exactly 6 characters with no spaces"};
    }
    return {*password, ""};
}

}  // namespace tlv
