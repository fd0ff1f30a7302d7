// The record and the value texts, both ways, with no file involved: the password scrambled by
// position, every other value a 16-bit integer, least significant byte first. One decoding of
// each field serves the editor and tlvfile alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/value_texts.hpp"

namespace tlv {

// What a record holds, as numbers.
struct RecordValues {
    std::string password;                                   // unscrambled, six bytes
    std::array<std::int16_t, parameter_count + 1> value{};  // parameters 2 to 16
};

// The 36 bytes, field by field.
RecordValues decode_record(std::string_view record);
// The sixteen value texts the 36 bytes show: the password unscrambled, the numbers in their
// parameters' text forms.
ParameterTexts value_texts_of(std::string_view record);

// The value text of parameter p (2 to 16) for a stored value: its last `width` characters,
// the three-wide ones padded with blanks first, the hexadecimal one as four digits.
std::string value_text_of(int p, std::int16_t value);
// The number a value text of parameter p (2 to 16) stands for: decimal, or hexadecimal for
// the hexadecimal kind; a text that is no number is 0.
std::int16_t number_of(int p, std::string_view text);

// The bytes of a field: the password scrambled, filled up with blanks or cut to six; a number
// as its two bytes.
std::string password_bytes(std::string_view password);
std::string number_bytes(std::int16_t number);
// The bytes of parameter p's field for its value text, as a save writes it.
std::string field_bytes(int p, std::string_view value_text);

}  // namespace tlv
