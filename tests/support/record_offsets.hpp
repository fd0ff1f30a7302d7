// The record as the tests write it out: each parameter's offset by its short name, written by
// hand from the file format so that a mistake in the layout code cannot hide in the
// expectation; the one scrambling of a password; and records made of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config_file/password_scrambling.hpp"
#include "support/defaults.hpp"

namespace tlv::testing {

struct RecordOffset {
    std::string_view short_name;
    std::size_t offset;
};

// File order: the password's six bytes, then two bytes each, the serial port last.
inline constexpr std::array<RecordOffset, 16> record_offsets{{
    {"password", 0},
    {"language", 6},
    {"sync", 8},
    {"emergency_timer", 10},
    {"tgi", 12},
    {"tgg", 14},
    {"nt", 16},
    {"ta", 18},
    {"nv", 20},
    {"nv_time_share", 22},
    {"nx1_time_share", 24},
    {"nx2_time_share", 26},
    {"nc1_time_share", 28},
    {"nc2_time_share", 30},
    {"info_rqr", 32},
    {"com_port", 34},
}};

inline std::size_t offset_of(std::string_view short_name) {
    for (const RecordOffset& field : record_offsets) {
        if (field.short_name == short_name) return field.offset;
    }
    std::abort();  // a test names a parameter that does not exist
}

// The password's six stored bytes (fewer given: as many scrambled).
inline std::string scrambled(std::string password) {
    scramble_password(password);
    return password;
}

// A record (the defaults unless given) with 16-bit values by short name, least significant
// byte first, and the password scrambled in when given.
inline std::string record_with(const std::vector<std::pair<std::string_view, int>>& values,
                               const std::string& password = "", std::string record = default_record()) {
    for (const auto& [name, value] : values) {
        const std::size_t offset = offset_of(name);
        record[offset] = static_cast<char>(value & 0xFF);
        record[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
    }
    if (!password.empty()) record.replace(0, password.size(), scrambled(password));
    return record;
}

}  // namespace tlv::testing
