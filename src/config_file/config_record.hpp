// One configuration record: its 36 bytes, with a typed reader and writer for each parameter —
// the password as text (scrambled by position in the bytes), every other value a 16-bit
// integer, least significant byte first. Both programs read into it and write from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tlv {

class ConfigRecord {
public:
    // All bytes zero.
    ConfigRecord();
    // The record's 36 bytes as a file holds them.
    explicit ConfigRecord(std::string_view bytes);

    const std::string& bytes() const { return bytes_; }

    // The password unscrambled: six bytes, as stored.
    std::string password() const;
    // Scrambled into its field, filled up with blanks or cut to six.
    void set_password(std::string_view password);
    // The stored number of parameter p, 2 to 16.
    std::int16_t number(int p) const;
    void set_number(int p, std::int16_t number);

    // The bytes of parameter p's field, as stored, and a copy of them from another record.
    std::string_view field(int p) const;
    void copy_field(int p, const ConfigRecord& from);

    friend bool operator==(const ConfigRecord&, const ConfigRecord&) = default;

private:
    std::string bytes_;
};

}  // namespace tlv
