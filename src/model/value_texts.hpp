// The sixteen value texts, one per parameter, and those a new configuration starts with.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/catalogue.hpp"

namespace tlv {

// Texts indexed by parameter number 1 to 16; index 0 is unused.
using ParameterTexts = std::array<std::string, parameter_count + 1>;

// The catalogue's default texts, the password being the given default password (a setting).
ParameterTexts default_value_texts(std::string_view default_password);

}  // namespace tlv
