// Value texts to record fields and back.
#include "config_file/record_codec.hpp"

#include "base/text.hpp"

namespace tlv {

ParameterTexts value_texts_of(const ConfigRecord& record) {
    ParameterTexts texts;
    // Parameter 1 is the one text field, so it bypasses the numeric conversion the loop applies to
    // 2 to 16.
    texts[1] = record.password();
    for (int p = 2; p <= parameter_count; ++p) texts[p] = value_text_of(p, record.number(p));
    return texts;
}

std::string value_text_of(int p, std::int16_t value) {
    const Parameter& row = parameter(p);
    const auto width = static_cast<std::size_t>(row.width);
    // Zeros go in front before the cut: at width 4, the value 16 becomes 000010 and then 0010.
    if (row.kind == Kind::hexadecimal) return right_text("0000" + hex_text(value), width);
    if (width == 3) return right_text("   " + number_text(value), width);
    // A number longer than its width loses its leading digits: 123 at width 2 gives 23.
    return right_text(number_text(value), width);
}

std::int16_t number_of(int p, std::string_view text) {
    const bool hexadecimal = parameter(p).kind == Kind::hexadecimal;
    // The &h prefix makes text_number read base 16, so the text 10 gives 16.
    return static_cast<std::int16_t>(text_number(hexadecimal ? "&h" + std::string(text) : std::string(text)));
}

void store_value_text(ConfigRecord& record, int p, std::string_view value_text) {
    if (p == 1) {
        record.set_password(value_text);
    } else {
        record.set_number(p, number_of(p, value_text));
    }
}

}  // namespace tlv
