// The sixteen value texts, one per parameter, those a new configuration starts with, and how
// a field shows one.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/catalogue.hpp"

namespace tlv {

// Texts indexed by parameter number 1 to 16; index 0 is unused.
using ParameterTexts = std::array<std::string, parameter_count + 1>;

// A value text as its field shows it between the brackets: a text shorter than the field
// (a password being typed, a small number) followed by blanks to the field's width.
std::string field_text(const Parameter& row, std::string_view text);

// The catalogue's default texts, the password being the given default password (a setting).
ParameterTexts default_value_texts(std::string_view default_password);

}  // namespace tlv
