// The one UTF-8 decoder: characters, the forms it refuses, and a character still arriving.
#include <gtest/gtest.h>

#include <string>

#include "base/utf8.hpp"

namespace tlv {
namespace {

// Feeds single byte sequences to the UTF-8 decoder and checks its verdict and the length it
// reports, then sends encoded characters back through it. The length matters for every verdict,
// since it tells a caller how far to advance, or how much of an unfinished character is present.
TEST(Utf8, DecodesOneCharacterOrSaysWhyNot) {
    using R = Utf8Step::Result;
    struct Case {
        const char* what;
        std::string bytes;
        R result;
        char32_t character;  // for a character
        std::size_t length;  // bytes taken, dropped, or present so far
    };
    // An invalid sequence takes only the bytes up to where it went wrong: E2 94 followed by "a"
    // drops two, so the letter is read afresh. E2 94 with nothing after it is incomplete instead,
    // as a third byte may still come.
    const Case cases[] = {
        {"ASCII", "A", R::character, U'A', 1},
        {"two bytes", "\xc3\xa9z", R::character, U'\u00e9', 2},
        {"three bytes", "\xe2\x94\x80", R::character, U'\u2500', 3},
        {"four bytes", "\xf0\x9f\x98\x80", R::character, U'\U0001F600', 4},
        {"the last character", "\xf4\x8f\xbf\xbf", R::character, U'\U0010FFFF', 4},
        {"a stray continuation byte", "\x80", R::invalid, 0, 1},
        {"a byte no form begins with", "\xff", R::invalid, 0, 1},
        {"an over-long two-byte form", "\xc0\xaf", R::invalid, 0, 1},
        {"an over-long three-byte form", "\xe0\x80\xaf", R::invalid, 0, 2},
        {"an over-long four-byte form", "\xf0\x8f\xbf\xbf", R::invalid, 0, 2},
        {"a surrogate", "\xed\xa0\x80", R::invalid, 0, 2},
        {"past U+10FFFF", "\xf4\x90\x80\x80", R::invalid, 0, 2},
        {"broken by an ASCII byte, read afresh", "\xe2\x94" "a", R::invalid, 0, 2},
        {"half a character", "\xc3", R::incomplete, 0, 1},
        {"two thirds of one", "\xe2\x94", R::incomplete, 0, 2},
    };
    for (const Case& c : cases) {
        const Utf8Step step = decode_utf8(c.bytes);
        EXPECT_EQ(step.result, c.result) << c.what;
        EXPECT_EQ(step.length, c.length) << c.what;
        // The zero in the other rows only fills the column, so it is not compared.
        if (c.result == R::character) {
            EXPECT_EQ(step.character, c.character) << c.what;
        }
    }
}

TEST(Utf8, EncodesWhatItDecodes) {
    // One character for each encoded length from one to four bytes, plus the highest code point
    // Unicode allows.
    for (const char32_t c : {U'A', U'\u00e9', U'\u2500', U'\U0001F600', U'\U0010FFFF'}) {
        const std::string bytes = utf8_of(c);
        const Utf8Step step = decode_utf8(bytes);
        EXPECT_EQ(step.result, Utf8Step::Result::character) << static_cast<long>(c);
        EXPECT_EQ(step.character, c);
        EXPECT_EQ(step.length, bytes.size());
    }
}

}  // namespace
}  // namespace tlv
