// The typed fields of one record over its bytes.
#include "config_file/config_record.hpp"

#include "base/precondition.hpp"
#include "base/text.hpp"
#include "config_file/password_scrambling.hpp"
#include "config_file/record_layout.hpp"

namespace tlv {

// Keeps the record as one raw byte string and converts a field at each access, so no decoded copy
// can go stale. field_place supplies the offset and width that readers and writers share.
ConfigRecord::ConfigRecord() : bytes_(static_cast<std::size_t>(record_length), '\0') {}

ConfigRecord::ConfigRecord(std::string_view bytes) : bytes_(bytes) {
    expects(bytes_.size() == static_cast<std::size_t>(record_length), "a record is 36 bytes");
}

std::string_view ConfigRecord::field(int p) const {
    // The result points into bytes_, so it must not outlive the record or be used after a change
    // to it.
    const FieldPlace& place = field_place(p);
    return std::string_view(bytes_).substr(place.offset, place.width);
}

void ConfigRecord::copy_field(int p, const ConfigRecord& from) {
    const FieldPlace& place = field_place(p);
    bytes_.replace(place.offset, place.width, from.field(p));
}

std::string ConfigRecord::password() const {
    std::string password(field(1));
    unscramble_password(password);
    return password;
}

void ConfigRecord::set_password(std::string_view password) {
    const FieldPlace& place = field_place(1);
    std::string scrambled(password);
    scramble_password(scrambled);
    // Fitting to the width comes after scrambling, so the padding blanks are stored as plain
    // blanks and the record keeps its length.
    scrambled.resize(place.width, ' ');
    bytes_.replace(place.offset, place.width, scrambled);
}

std::int16_t ConfigRecord::number(int p) const {
    expects(p >= 2, "the password is no number");
    return bytes_int16(field(p));
}

void ConfigRecord::set_number(int p, std::int16_t number) {
    expects(p >= 2, "the password is no number");
    const FieldPlace& place = field_place(p);
    bytes_.replace(place.offset, place.width, int16_bytes(number));
}

}  // namespace tlv
