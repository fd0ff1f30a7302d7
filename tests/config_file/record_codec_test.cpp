// The record codec without a file: value texts to bytes and back, against bytes written out
// by hand.
#include <gtest/gtest.h>

#include "config_file/record_codec.hpp"
#include "config_file/record_layout.hpp"
#include "support/defaults.hpp"
#include "support/record_offsets.hpp"

namespace tlv {
namespace {

// Parameter numbers in the order their fields stand in the record, as the format fixes it.
constexpr int file_order[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 5};

// Takes each parameter alone: its place must match the independently kept offsets, and setting it
// on a zero record must change just its own bytes. Comparing the whole record catches a stray
// write anywhere else.
TEST(RecordCodec, EachParameterLiesWhereTheFormatPutsIt) {
    for (int p = 1; p <= parameter_count; ++p) {
        const std::string_view name = parameter(p).short_name;
        EXPECT_EQ(field_place(p).offset, testing::offset_of(name)) << name;
        EXPECT_EQ(field_place(p).width, p == 1 ? 6u : 2u) << name;
        ConfigRecord record;
        if (p == 1) {
            record.set_password("ABCDEF");
        } else {
            // The two bytes of 0x1234 differ, so a swapped byte order would fail.
            record.set_number(p, 0x1234);
        }
        EXPECT_EQ(record.bytes(), p == 1 ? testing::record_with({}, "ABCDEF", std::string(36, '\0'))
                                         : testing::record_with({{name, 0x1234}}, "", std::string(36, '\0')))
            << name;
    }
}

TEST(RecordCodec, DefaultsBothWays) {
    const ParameterTexts defaults = testing::default_value_texts();
    EXPECT_EQ(value_texts_of(ConfigRecord(testing::default_record())), defaults);
    ConfigRecord record;
    // Storing goes through the texts in file order, with the password among them, and must rebuild
    // the default record from an empty one.
    for (const int p : file_order) store_value_text(record, p, defaults[p]);
    EXPECT_EQ(record.bytes(), testing::default_record());
}

TEST(RecordCodec, StoredValuesAsNumbersAndAsTheirTexts) {
    struct Case {
        int p;
        std::size_t offset;
        std::string bytes;
        std::int16_t number;
        std::string text;
    };
    // Each row ties a parameter to its offset, stored bytes, signed number and shown text. The
    // text may lose information that the number keeps: 1000 shows as 00.
    const Case cases[] = {
        {6, 12, std::string("\xE8\x03", 2), 1000, "00"},     // wider than its field
        {2, 6, std::string("\xFD\xFF", 2), -3, "3"},         // the sign falls outside
        {4, 10, std::string("\xFB\xFF", 2), -5, " -5"},      // the sign fits
        {16, 32, std::string("\x00\x80", 2), -32768, "8000"},
        {16, 32, std::string("\xFF\x7F", 2), 32767, "7FFF"},
        {5, 34, std::string("\x03\x00", 2), 3, "3"},         // the serial port, last
        {8, 16, std::string("\xD4\x04", 2), 1236, "1236"},
    };
    for (const Case& c : cases) {
        std::string record(36, '\0');
        record.replace(c.offset, 2, c.bytes);
        EXPECT_EQ(ConfigRecord(record).number(c.p), c.number) << c.p;
        EXPECT_EQ(value_texts_of(ConfigRecord(record))[c.p], c.text) << c.p;
        // The other direction starts from a fresh record, checked both through the field and at
        // the raw offset, so a wrong offset shared by setter and getter is still found.
        ConfigRecord written;
        written.set_number(c.p, c.number);
        EXPECT_EQ(written.field(c.p), c.bytes) << c.p;
        EXPECT_EQ(written.bytes().substr(c.offset, 2), c.bytes) << c.p;
    }
}

TEST(RecordCodec, PasswordScrambledByPositionAndFilledUpWithBlanks) {
    // Returns a copy, since the record inside is gone once the lambda ends.
    const auto password_bytes = [](std::string_view password) {
        ConfigRecord written;
        written.set_password(password);
        return std::string(written.field(1));
    };
    EXPECT_EQ(password_bytes("ABCDEF"), "\xF4\xDC\x84\xE7\x9C\xCA");
    // The blanks are added after the scrambling and are stored as plain spaces. Scrambled blanks
    // would give other bytes in the last four places.
    EXPECT_EQ(password_bytes("AB"), "\xF4\xDC    ");
    // Characters past the sixth are dropped, so the result equals that of ABCDEF.
    EXPECT_EQ(password_bytes("ABCDEFGH"), "\xF4\xDC\x84\xE7\x9C\xCA");
    std::string record(36, '\0');
    record.replace(0, 6, "\xF4\xDC\x84\xE7\x9C\xCA");
    EXPECT_EQ(ConfigRecord(record).password(), "ABCDEF");
    EXPECT_EQ(value_texts_of(ConfigRecord())[1], "\xB5\x9E\xC7\xA3\xD9\x8C") << "zeros show the scramble values";
}

TEST(RecordCodec, ValueTextsAsTheSaveReadsThem) {
    // The parameter decides how its text is read: 8000 for parameter 16 is hexadecimal and becomes
    // -32768, while 0103 for parameter 8 is decimal 103. Empty text counts as 0.
    const std::pair<std::pair<int, const char*>, std::int16_t> cases[] = {
        {{4, " 60"}, 60}, {{16, "8000"}, -32768}, {{16, "001F"}, 31}, {{8, "0103"}, 103}, {{6, ""}, 0},
    };
    for (const auto& [given, number] : cases) {
        EXPECT_EQ(number_of(given.first, given.second), number) << given.first << " " << given.second;
    }
}

}  // namespace
}  // namespace tlv
