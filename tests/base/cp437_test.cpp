// The code page 437 table both ways, and the stand-ins without UTF-8.
#include <gtest/gtest.h>

#include <set>

#include "base/cp437.hpp"
#include "console/terminal/key_decoder.hpp"

namespace tlv {
namespace {

// Pins the code page 437 table by its results in both directions, then the functions that lean on
// it. A code goes to a Unicode character and back, and that character goes on through the UTF-8
// encoder into the key decoder and into typed_text, which must agree. The last test covers the
// plain ASCII replacements for screen cells.
TEST(Cp437, EveryCodeRoundTrips) {
    std::set<char32_t> seen;
    for (int code = 0; code < 256; ++code) {
        const char32_t character = cp437_to_unicode(static_cast<std::uint8_t>(code));
        // The insertion fails on a repeated character; without distinct characters the way back
        // could not return each code.
        EXPECT_TRUE(seen.insert(character).second) << "two codes share one character, at " << code;
        EXPECT_EQ(unicode_to_cp437(character), code) << code;
    }
}

TEST(Cp437, GlyphsThatMatter) {
    EXPECT_EQ(cp437_to_unicode(0xDA), U'┌');
    EXPECT_EQ(cp437_to_unicode(0xC4), U'─');
    EXPECT_EQ(cp437_to_unicode(0xBC), U'╝');
    EXPECT_EQ(cp437_to_unicode(0x01), U'☺');
    EXPECT_EQ(cp437_to_unicode(0x7F), U'⌂');
    EXPECT_EQ(cp437_to_unicode(0x8E), U'Ä');
    EXPECT_EQ(cp437_to_unicode(0xE1), U'ß');
    EXPECT_EQ(cp437_to_unicode('A'), U'A');
    EXPECT_EQ(unicode_to_cp437(U'€'), std::nullopt);
    // A one-way alias: 0xE1 reads as ß, yet β is also accepted for it, so the reverse lookup takes
    // more than the table's own 256 characters.
    EXPECT_EQ(unicode_to_cp437(U'β'), 0xE1);
}

TEST(Cp437, Utf8Encoding) {
    EXPECT_EQ(utf8_of(U'A'), "A");
    EXPECT_EQ(utf8_of(U'é'), "\xc3\xa9");
    EXPECT_EQ(utf8_of(U'─'), "\xe2\x94\x80");
    EXPECT_EQ(utf8_of(U'😀'), "\xf0\x9f\x98\x80");
}

// A text given as UTF-8 takes exactly the characters the same text typed at the keyboard gives.
TEST(Cp437, TypedTextTakesWhatTheKeyboardTypes) {
    for (int code = 0; code < 256; ++code) {
        const std::string utf8 = utf8_of(cp437_to_unicode(static_cast<std::uint8_t>(code)));
        KeyDecoder decoder;
        decoder.feed(utf8, 0);
        const Key key = decoder.next_key(1000);
        // Glyphs of the codes below 32 do not count as typed: ☺ is code 1, so typed_text must
        // refuse it.
        const bool typed = key.is_character() && key.code() >= 32;
        const auto text = typed_text(utf8);
        EXPECT_EQ(text.has_value(), typed) << code;
        if (typed && text) {
            EXPECT_EQ(*text, key.text()) << code;
        }
    }
    EXPECT_EQ(typed_text("Ab \xc3\x84\xe2\x95\x90"), "Ab \x8e\xcd");
    EXPECT_EQ(typed_text(""), "");
    // In order: a character outside the table, a control character, a sequence cut off at the end,
    // one broken by a letter, an over-long form, a byte that begins nothing, and ⌂, which is in
    // the table as 0x7F but cannot be typed.
    for (const char* refused : {"\xe2\x82\xac", "a\tb", "\xc3", "\xc3" "A", "\xc1\x81", "\xff", "\xe2\x8c\x82"}) {
        EXPECT_EQ(typed_text(refused), std::nullopt) << refused;
    }
}

TEST(Cp437, StandInsKeepEveryCellOneColumn) {
    bool line = false;
    EXPECT_EQ(ascii_stand_in('A', line), 'A');
    EXPECT_FALSE(line);
    EXPECT_EQ(ascii_stand_in(0xDA, line), 'l');
    EXPECT_TRUE(line);
    EXPECT_EQ(ascii_stand_in(0xCD, line), 'q');
    EXPECT_TRUE(line);
    // The flag is still true from the call before, so this shows that it is cleared as well as
    // set.
    EXPECT_EQ(ascii_stand_in(0x82, line), '?');
    EXPECT_FALSE(line);
    EXPECT_EQ(ascii_stand_in(0, line), ' ');
}

}  // namespace
}  // namespace tlv
