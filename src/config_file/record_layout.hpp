// The 36-byte record: its fields in file order and the parameter each one holds.
#pragma once

#include <array>
#include <cstddef>
#include <string>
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

// Where parameter p's field lies in the record.
struct FieldPlace {
    std::string_view name;
    std::size_t offset;
    std::size_t width;
};

constexpr FieldPlace field_place(int p) {
    std::size_t offset = 0;
    for (const RecordField& field : field_map) {
        if (field.parameter == p) return {field.name, offset, static_cast<std::size_t>(field.width)};
        offset += static_cast<std::size_t>(field.width);
    }
    return {"", offset, 0};
}

static_assert(field_place(5).offset == 34 && field_place(5).offset + field_place(5).width == record_length,
              "the fields fill the record, the serial port last");

// The list that map_fields lays over the record buffer.
FieldList field_list();

// The record a file mapped with field_list holds now: its fields in file order, which is the
// record itself, since they fill it from byte 0 without a gap.
std::string mapped_record(const RecordFile& file);

}  // namespace tlv
