// The default-password setting: the catalogue's default when unset, taken as typed into the
// password field (code page 437, letters as capitals), refused when it breaks the password rule.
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
    const struct {
        const char* value;
        const char* password;  // "" when refused
    } cases[] = {
        {"SECRET", "SECRET"}, {"ab12#x", "AB12#X"}, {"qwerty", "QWERTY"}, {"ABCDE", ""}, {"ABCDEFG", ""},
        {"AB CDE", ""}, {"", ""}, {" ABCDE", ""},
    };
    for (const auto& c : cases) {
        const DefaultPassword setting = default_password_setting(std::string(c.value));
        EXPECT_EQ(setting.password, c.password) << '"' << c.value << '"';
        const bool accepted = *c.password != '\0';
        EXPECT_EQ(setting.error, accepted ? "" : "TLVCONFIG_DEFAULT_PASSWORD must be exactly 6 characters with no spaces")
            << '"' << c.value << '"';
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
        // Small letters as capitals, as typing makes them: ä ö ü é ñ å.
        {"\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa9\xc3\xb1\xc3\xa5", "\x8e\x99\x9a\x90\xa5\x8f", ""},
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
