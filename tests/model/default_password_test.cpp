// The default-password setting: the catalogue's default when unset, refused when it breaks
// the password rule.
#include <gtest/gtest.h>

#include "model/default_password.hpp"

namespace tlv {
namespace {

TEST(DefaultPasswordSetting, UnsetGivesTheBuiltInDefault) {
    const DefaultPassword setting = default_password_setting(nullptr);
    EXPECT_EQ(setting.password, "PLOVER");
    EXPECT_EQ(setting.error, "");
}

TEST(DefaultPasswordSetting, ValueMustObeyThePasswordRule) {
    const std::pair<const char*, bool> cases[] = {
        {"SECRET", true}, {"ab12#x", true}, {"ABCDE", false}, {"ABCDEFG", false},
        {"AB CDE", false}, {"", false}, {" ABCDE", false},
    };
    for (const auto& [value, accepted] : cases) {
        const DefaultPassword setting = default_password_setting(value);
        EXPECT_EQ(setting.error.empty(), accepted) << '"' << value << '"';
        if (accepted) EXPECT_EQ(setting.password, value);
        else EXPECT_NE(setting.error.find("TLVCONFIG_DEFAULT_PASSWORD"), std::string::npos);
    }
}

}  // namespace
}  // namespace tlv
