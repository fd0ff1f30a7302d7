// The 36-byte record: its fields in file order and the parameter each one holds.
#pragma once

#include <array>
#include <string_view>

#include "console/record_file.hpp"

namespace tlv {

inline constexpr int record_length = 36;
inline constexpr std::string_view configuration_name = "config.tlv";

struct RecordField {
    std::string_view name;
    int width;
    int parameter;
};

// File order: the password, parameters 2 to 4, 6 to 16, and the serial port (5) last.
inline constexpr std::array<RecordField, 16> field_map{{
    {"password", 6, 1},
    {"lang", 2, 2},
    {"sync", 2, 3},
    {"emerg_call_timer", 2, 4},
    {"tgi", 2, 6},
    {"tgg", 2, 7},
    {"nt", 2, 8},
    {"ta", 2, 9},
    {"nv", 2, 10},
    {"nvt", 2, 11},
    {"nx1t", 2, 12},
    {"nx2t", 2, 13},
    {"nc1t", 2, 14},
    {"nc2t", 2, 15},
    {"info", 2, 16},
    {"com_port", 2, 5},
}};

// The list that map_fields lays over the record buffer.
FieldList field_list();

}  // namespace tlv
