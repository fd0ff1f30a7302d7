// The escaping of names in messages, at the edges of every range it escapes: what is escaped
// goes to the terminal as \xNN only, what lies just outside passes as it is.
#include <gtest/gtest.h>

#include <string>

#include "base/text_escaping.hpp"

namespace tlv {
namespace {

TEST(TextEscaping, EachRangeEscapedToItsEdgesAndNoFurther) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"site1/config.tlv", "site1/config.tlv"},
        {std::string(1, '\0'), "\\x00"},
        {"\x1f", "\\x1f"},
        {" ~", " ~"},
        {"\x7f", "\\x7f"},
        {"n\nm", "n\\x0am"},
        {"\x1b[2J", "\\x1b[2J"},
        {"\xc2\x80", "\\xc2\\x80"},  // U+0080, the first C1 control
        {"\xc2\x9b" "C1", "\\xc2\\x9bC1"},
        {"\xc2\x9f", "\\xc2\\x9f"},  // U+009F, the last C1 control
        {"\xc2\xa0", "\xc2\xa0"},    // U+00A0, a no-break space
        {"\xe2\x80\x8e\xe2\x80\x8f", "\xe2\x80\x8e\xe2\x80\x8f"},  // U+200E, U+200F: marks, which reorder nothing
        {"\xe2\x80\xa9", "\xe2\x80\xa9"},  // U+2029
        {"\xe2\x80\xaa", "\\xe2\\x80\\xaa"},  // U+202A
        {"abc\xe2\x80\xae" "cba", "abc\\xe2\\x80\\xaecba"},  // U+202E, right-to-left override
        {"\xe2\x80\xaf", "\xe2\x80\xaf"},  // U+202F
        {"\xe2\x81\xa5", "\xe2\x81\xa5"},  // U+2065
        {"\xe2\x81\xa6", "\\xe2\\x81\\xa6"},  // U+2066
        {"\xe2\x81\xa9", "\\xe2\\x81\\xa9"},  // U+2069
        {"\xe2\x81\xaa", "\xe2\x81\xaa"},  // U+206A
        {"Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x93\xbb", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x93\xbb"},
        {"x\xff", "x\\xff"},
        {"x\xfe", "x\\xfe"},
        {"\xc3" "A", "\\xc3" "A"},       // a sequence broken by a character, which stays
        {"\xe2\x80", "\\xe2\\x80"},      // a sequence cut short
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
        {"\xc0\xaf", "\\xc0\\xaf"},      // an over-long slash
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
#if defined(_WIN32)
        {"a\\b", "a\\b"},          // the folder separator
        {"n\\x0am", "n\\x0am"},
#else
        {"a\\b", "a\\\\b"},
        {"n\\x0am", "n\\\\x0am"},  // not the same as the escaped line feed above
#endif
    };
    for (const auto& c : cases) EXPECT_EQ(escaped_text(c.text), c.escaped) << c.escaped;
}

TEST(TextEscaping, WellFormedUtf8IsToldFromBrokenUtf8) {
    for (const std::string text : {"", "plain", "\xc2\x9f", "\xe2\x80\xae", "\xf0\x9f\x93\xbb", "\xef\xbf\xbd"}) {
        EXPECT_TRUE(valid_utf8(text)) << escaped_text(text);
    }
    for (const std::string text : {"\xff", "a\xc3", "\xc3" "A", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80"}) {
        EXPECT_FALSE(valid_utf8(text)) << escaped_text(text);
    }
}

}  // namespace
}  // namespace tlv
