// The value texts of a new configuration, and a value text as its field shows it.
#include "model/value_texts.hpp"

namespace tlv {

std::string field_text(const Parameter& row, std::string_view text) {
    std::string shown(text);
    const auto width = static_cast<std::size_t>(row.width);
    if (shown.size() < width) shown.resize(width, ' ');
    return shown;
}

ParameterTexts default_value_texts(std::string_view default_password) {
    ParameterTexts texts;
    texts[1] = default_password;
    for (int p = 2; p <= parameter_count; ++p) texts[p] = parameter(p).default_text;
    return texts;
}

}  // namespace tlv
