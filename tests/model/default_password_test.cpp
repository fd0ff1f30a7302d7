// The default-password setting: the catalogue's default when unset, taken as typed into the
// password field (code page 437), refused when it breaks the password rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/default_password.hpp"

namespace tlv {
namespace {

TEST(DefaultPasswordSetting, UnsetGivesTheBuiltInDefault) {
    const DefaultPassword setting = default_password_setting(std::nullopt);
    EXPECT_EQ(setting.password, "PLOVER");
    EXPECT_EQ(setting.error, "");
}

TEST(DefaultPasswordSetting, ValueMustObeyThePasswordRule) {
    const std::pair<const char*, bool> cases[] = {
        {"SECRET", true}, {"ab12#x", true}, {"ABCDE", false}, {"ABCDEFG", false},
        {"AB CDE", false}, {"", false}, {" ABCDE", false},
    };
    for (const auto& [value, accepted] : cases) {
        const DefaultPassword setting = default_password_setting(std::string(value));
        EXPECT_EQ(setting.error.empty(), accepted) << '"' << value << '"';
        if (accepted) EXPECT_EQ(setting.password, value);
        else EXPECT_EQ(setting.error, "TLVCONFIG_DEFAULT_PASSWORD must be exactly 6 characters with no spaces");
    }
}

TEST(DefaultPasswordSetting, CharactersAreTakenInCodePage437AsTheyAreTyped) {
    const struct {
        const char* value;  // UTF-8
        const char* password;
        const char* error;
    } cases[] = {
        // Six characters, one of them two bytes long in UTF-8 and one byte in the record.
        {"\xc3\x84" "BCDEF", "\x8e" "BCDEF", ""},
        {"\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa9\xc3\xb1\xc3\xa5", "\x84\x94\x81\x82\xa4\x86", ""},
        {"\xc3\x84" "BCDEFG", "", "TLVCONFIG_DEFAULT_PASSWORD must be exactly 6 characters with no spaces"},
        // No code page 437 form, broken UTF-8, a control character.
        {"\xe6\x97\xa5" "ABCDE", "",
         "TLVCONFIG_DEFAULT_PASSWORD takes only characters that can be typed: U+65E5 has no code page 437 form"},
        {"\xff" "ABCDE", "", "TLVCONFIG_DEFAULT_PASSWORD takes UTF-8, whatever the locale: byte FF is not UTF-8"},
        {"AB\xc3", "", "TLVCONFIG_DEFAULT_PASSWORD takes UTF-8, whatever the locale: byte C3 is not UTF-8"},
        {"\x01" "ABCDE", "", "TLVCONFIG_DEFAULT_PASSWORD takes only characters that can be typed: U+0001 is a control character"},
        {"ABCDE\xc2\x85", "", "TLVCONFIG_DEFAULT_PASSWORD takes only characters that can be typed: U+0085 is a control character"},
        {"\xf0\x9f\x98\x80" "ABCDE", "",
         "TLVCONFIG_DEFAULT_PASSWORD takes only characters that can be typed: U+1F600 has no code page 437 form"},
    };
    for (const auto& c : cases) {
        const DefaultPassword setting = default_password_setting(std::string(c.value));
        EXPECT_EQ(setting.password, c.password) << c.value;
        EXPECT_EQ(setting.error, c.error) << c.value;
    }
}

}  // namespace
}  // namespace tlv
