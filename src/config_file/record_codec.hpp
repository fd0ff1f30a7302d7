// The record and the value texts, both ways, with no file involved. One decoding of each
// field serves the editor and tlvfile alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config_file/config_record.hpp"
#include "model/value_texts.hpp"

namespace tlv {

// The sixteen value texts a record shows: the password unscrambled, the numbers in their
// parameters' text forms.
ParameterTexts value_texts_of(const ConfigRecord& record);

// The value text of parameter p (2 to 16) for a stored value: its last `width` characters,
// the three-wide ones padded with blanks first, the hexadecimal one as four digits.
std::string value_text_of(int p, std::int16_t value);
// The number a value text of parameter p (2 to 16) stands for: decimal, or hexadecimal for
// the hexadecimal kind; a text that is no number is 0.
std::int16_t number_of(int p, std::string_view text);

// Parameter p's value text into its field, as the editor's save writes a text: the password
// as it is, a number as the text reads.
void store_value_text(ConfigRecord& record, int p, std::string_view value_text);

}  // namespace tlv
