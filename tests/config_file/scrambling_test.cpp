// Password scrambling: its own inverse, by position, length unchanged.
#include <gtest/gtest.h>

#include "config_file/password_scrambling.hpp"

namespace tlv {
namespace {

// Checks the password scrambling, which combines each of the first six characters with a table
// value by exclusive or, so applying it twice restores the text. The table is used from index 1,
// with zeros around its six values. A known stored form guards the values themselves, which round
// trips alone cannot do.
TEST(Scrambling, TableHoldsTheSixValuesAndZeros) {
    EXPECT_EQ(scramble_table[0], 0);
    for (std::size_t i = 7; i < scramble_table.size(); ++i) EXPECT_EQ(scramble_table[i], 0) << i;
    for (std::size_t i = 1; i <= 6; ++i) {
        EXPECT_GE(scramble_table[i], 0);
        EXPECT_LE(scramble_table[i], 255);
    }
}

// A known vector, written out by hand: the round trip below would hold for any table.
TEST(Scrambling, PloverIsStoredAsItsSixKnownBytes) {
    std::string password = "PLOVER";
    scramble_password(password);
    EXPECT_EQ(password, "\xE5\xD2\x88\xF5\x9C\xDE");
    unscramble_password(password);
    EXPECT_EQ(password, "PLOVER");
}

TEST(Scrambling, OwnInverseForEveryByte) {
    for (int code = 0; code < 256; ++code) {
        // Six equal characters put each byte value through all six positions.
        std::string text(6, static_cast<char>(code));
        const std::string original = text;
        scramble_password(text);
        EXPECT_EQ(text.size(), 6u);
        unscramble_password(text);
        EXPECT_EQ(text, original) << code;
    }
}

TEST(Scrambling, EmptyTextStaysEmpty) {
    std::string text;
    scramble_password(text);
    EXPECT_EQ(text, "");
}

TEST(Scrambling, ZerosUnscrambleToTheTableAndEqualCharactersToZero) {
    std::string zeros(6, '\0');
    unscramble_password(zeros);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(static_cast<unsigned char>(zeros[i]), scramble_table[i + 1]) << i;
    }
    // Scrambling the table's own values cancels them, since x ^ x is 0. The zero bytes must stay
    // in the text, which keeps its length of six.
    std::string equal = zeros;
    scramble_password(equal);
    EXPECT_EQ(equal, std::string(6, '\0'));
}

TEST(Scrambling, OnlyTheFirstSixCharactersChange) {
    std::string text = "ABCDEFGH";
    scramble_password(text);
    EXPECT_EQ(text.size(), 8u);
    EXPECT_EQ(text.substr(6), "GH");
    // Position 0 uses the first table value: 0x41 ^ 0xB5 is 0xF4.
    EXPECT_EQ(static_cast<unsigned char>(text[0]), 'A' ^ 0xB5);
    EXPECT_EQ(static_cast<unsigned char>(text[5]), 'F' ^ 0x8C);
}

}  // namespace
}  // namespace tlv
