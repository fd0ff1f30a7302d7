// The value texts of a new configuration.
#include "model/value_texts.hpp"

namespace tlv {

ParameterTexts default_value_texts(std::string_view default_password) {
    ParameterTexts texts;
    texts[1] = default_password;
    for (int p = 2; p <= parameter_count; ++p) texts[p] = parameter(p).default_text;
    return texts;
}

}  // namespace tlv
