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
