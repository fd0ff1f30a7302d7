// Value texts to record bytes and back.
#include "config_file/record_codec.hpp"

#include "config_file/password_scrambling.hpp"
#include "config_file/record_layout.hpp"
#include "console/precondition.hpp"
#include "console/text.hpp"

namespace tlv {

namespace {

std::string_view field_of(std::string_view record, int p) {
    const FieldPlace place = field_place(p);
    return record.substr(place.offset, place.width);
}

std::string decoded_password(std::string_view bytes) {
    std::string password(bytes);
    unscramble_password(password);
    return password;
}

}  // namespace

RecordValues decode_record(std::string_view record) {
    expects(record.size() == static_cast<std::size_t>(record_length), "a record is 36 bytes");
    RecordValues values;
    values.password = decoded_password(field_of(record, 1));
    for (int p = 2; p <= parameter_count; ++p) values.value[p] = bytes_int16(field_of(record, p));
    return values;
}

ParameterTexts value_texts_of(std::string_view record) {
    const RecordValues values = decode_record(record);
    ParameterTexts texts;
    texts[1] = values.password;
    for (int p = 2; p <= parameter_count; ++p) texts[p] = value_text_of(p, values.value[p]);
    return texts;
}

std::string value_text_of(int p, std::int16_t value) {
    const Parameter& row = parameter(p);
    const auto width = static_cast<std::size_t>(row.width);
    if (row.kind == Kind::hexadecimal) return right_text("0000" + hex_text(value), width);
    if (width == 3) return right_text("   " + number_text(value), width);
    return right_text(number_text(value), width);
}

std::int16_t number_of(int p, std::string_view text) {
    const bool hexadecimal = parameter(p).kind == Kind::hexadecimal;
    return static_cast<std::int16_t>(text_number(hexadecimal ? "&h" + std::string(text) : std::string(text)));
}

std::string password_bytes(std::string_view password) {
    std::string scrambled(password);
    scramble_password(scrambled);
    scrambled.resize(field_place(1).width, ' ');
    return scrambled;
}

std::string number_bytes(std::int16_t number) { return int16_bytes(number); }

std::string field_bytes(int p, std::string_view value_text) {
    return p == 1 ? password_bytes(value_text) : number_bytes(number_of(p, value_text));
}

}  // namespace tlv
