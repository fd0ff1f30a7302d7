// The names a find takes: the same without regard to case, and which of several comes first.
#include <gtest/gtest.h>

#include "system/file_names.hpp"

namespace tlv {
namespace {

TEST(FileNames, TheSameWithoutRegardToTheCaseOfLetters) {
    struct Case {
        std::string_view stored, name;
        bool same;
    };
    const Case cases[] = {
        {"CONFIG.TLV", "config.tlv", true},
        {"Config.Tlv", "config.tlv", true},
        {"config.tlv", "config.tlv", true},
        {"config.tl", "config.tlv", false},
        {"config.tlvx", "config.tlv", false},
        {"config_tlv", "config.tlv", false},
        // Only the 26 letters have a case: other bytes are compared as they are.
        {"\xc4.tlv", "\xe4.tlv", false},
        {"[.tlv", "{.tlv", false},
    };
    for (const Case& c : cases) EXPECT_EQ(same_file_name(c.stored, c.name), c.same) << c.stored;
}

// Every letter in either case, the first and the last of the alphabet among them, and the
// bytes beside the letters, which have no case.
TEST(FileNames, EveryLetterInEitherCase) {
    for (char lower = 'a'; lower <= 'z'; ++lower) {
        const char upper = static_cast<char>(lower - 'a' + 'A');
        const std::string small = std::string("site-") + lower + ".tlv";
        const std::string capital = std::string("SITE-") + upper + ".TLV";
        EXPECT_TRUE(same_file_name(small, capital)) << lower;
        EXPECT_TRUE(same_file_name(capital, small)) << upper;
    }
    for (const auto& [one, other] : {std::pair{'@', '`'}, std::pair{'[', '{'}, std::pair{'^', '~'}}) {
        EXPECT_FALSE(same_file_name(std::string(1, one), std::string(1, other))) << one;
        EXPECT_FALSE(same_file_name(std::string(1, other), std::string(1, one))) << other;
    }
}

TEST(FileNames, TheExactSpellingFirstThenAFixedOrder) {
    struct Case {
        std::vector<std::string> matches;
        std::string first;
    };
    const Case cases[] = {
        {{"Config.tlv", "config.tlv", "CONFIG.TLV"}, "config.tlv"},
        {{"config.TLV", "Config.tlv", "CONFIG.TLV"}, "CONFIG.TLV"},
        {{"CONFIG.TLV", "Config.tlv", "config.TLV"}, "CONFIG.TLV"},
        {{"Config.tlv"}, "Config.tlv"},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(first_of_matches(c.matches, "config.tlv"), c.first) << c.first;
}

}  // namespace
}  // namespace tlv
