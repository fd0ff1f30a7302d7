// Conversions between numbers and texts.
#include <gtest/gtest.h>

#include "base/fault.hpp"
#include "base/text.hpp"

namespace tlv {
namespace {

// Checks the small conversions between integers, their decimal, hexadecimal and two-byte forms,
// and the text helpers for capitals, command tails and right-hand ends. Most tests run a table of
// hand-written pairs, so a failing row is named by its value or text. The number forms are 16-bit
// patterns in places, which is why negative values appear beside hexadecimal ones.
TEST(NumberText, BlankOrMinusBeforeTheDigits) {
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, " 0"}, {7, " 7"}, {1236, " 1236"}, {-5, "-5"}, {-32768, "-32768"},
        {32767, " 32767"}, {-2147483648LL, "-2147483648"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(number_text(value), text) << value;
}

TEST(TextNumber, ReadsDecimalAndHexadecimal) {
    // The count of hexadecimal digits decides the sign here: four digits are a 16-bit pattern, so
    // &hFFFF is -1, while the extra zero in &h0FFFF makes it 65535. Eight and nine digits differ
    // in the same way at 32 bits. Reading stops at the first character that does not fit, and no
    // digits at all give 0.
    const std::pair<std::string, std::int64_t> cases[] = {
        {"  12", 12},       {"12ab", 12},         {"", 0},            {"&hffff", -1},
        {"&h0fff", 4095},   {"&h", 0},            {"&hFFFF", -1},     {"&h8000", -32768},
        {"&h0FFFF", 65535}, {"&h7FFF", 32767},    {"&H1f", 31},       {"\t\n 7", 7},
        {"-5", -5},         {"+5", 5},            {"abc", 0},         {" 60", 60},
        {"007", 7},         {"&hFFFFFFFF", -1},   {"&h80000000", -2147483648LL},
        {"&h0FFFFFFFF", 4294967295LL},            {"- 5", 0},         {"&x12", 0},
        {"1 2", 1},         {"&h12G", 18},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(text_number(text), value) << '"' << text << '"';
}

TEST(HexText, UpperCaseWithoutLeadingZeros) {
    const std::pair<std::int16_t, std::string> cases[] = {
        {0, "0"}, {255, "FF"}, {-1, "FFFF"}, {-32768, "8000"}, {32767, "7FFF"}, {0x1F, "1F"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(hex_text(value), text) << value;
}

TEST(UpperText, LettersAndTheSevenAccentedOnes) {
    EXPECT_EQ(upper_text("abc"), "ABC");
    EXPECT_EQ(upper_text("09+ z!"), "09+ Z!");
    // These are code page 437 bytes, not UTF-8: 0x84 (ä) becomes 0x8E (Ä), for example.
    EXPECT_EQ(upper_text("\x84\x94\x81\x82\xA4\x86\x87"), "\x8E\x99\x9A\x90\xA5\x8F\x80");
    // Already capital or with no capital form: unchanged.
    EXPECT_EQ(upper_text("\x8E\xE1\xFF"), "\x8E\xE1\xFF");
}

TEST(Int16Bytes, LowByteFirstBothWays) {
    // Texts with a zero byte need their length given, because a plain literal would end at that
    // byte.
    const std::pair<std::int16_t, std::string> cases[] = {
        {0, std::string("\0\0", 2)}, {3, std::string("\x03\0", 2)}, {-1, "\xFF\xFF"},
        {-32768, std::string("\0\x80", 2)}, {0x7FFF, "\xFF\x7F"}, {-5, "\xFB\xFF"},
    };
    for (const auto& [value, bytes] : cases) {
        EXPECT_EQ(int16_bytes(value), bytes) << value;
        EXPECT_EQ(bytes_int16(bytes), value) << value;
    }
    // Bytes after the second are ignored: 01 02 gives 0x0201 and the 03 plays no part.
    EXPECT_EQ(bytes_int16(std::string("\x01\x02\x03", 3)), 0x0201);
}

TEST(Int16Bytes, FewerThanTwoCharactersIsFault5) {
    for (const std::string& text : {std::string(), std::string("A")}) {
        try {
            bytes_int16(text);
            // Reached only when nothing was thrown; without it a missing fault would pass
            // unnoticed.
            ADD_FAILURE() << "no fault for " << text.size() << " characters";
        } catch (const Fault& f) {
            EXPECT_EQ(f.fault_code, 5);
        }
    }
}

TEST(CommandTail, ArgumentsJoinedLeadingBlanksRemoved) {
    using Args = std::vector<std::string>;
    // Blanks are removed after the joining: an empty first argument gives " /e", which ends as
    // "/e". Trailing blanks stay.
    const std::pair<Args, std::string> cases[] = {
        {{}, ""}, {{"/E"}, "/E"}, {{"  /E"}, "/E"}, {{"/E "}, "/E "},
        {{"/E", "x"}, "/E x"}, {{"", "/e"}, "/e"},
    };
    for (const auto& [args, tail] : cases) EXPECT_EQ(command_tail(args), tail) << tail;
}

TEST(RightText, LastCharactersOrAll) {
    // The number text of 100 cut to two characters loses its leading digit as well as the blank.
    EXPECT_EQ(right_text(" 100", 2), "00");
    EXPECT_EQ(right_text("-3", 1), "3");
    EXPECT_EQ(right_text("ab", 5), "ab");
    EXPECT_EQ(right_text("", 3), "");
}

}  // namespace
}  // namespace tlv
