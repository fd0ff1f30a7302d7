// The 36-byte record: its fields in file order, the one description of its layout, and the
// places derived from it once.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "system/record_file.hpp"

namespace tlv {

inline constexpr int record_length = 36;
inline constexpr std::string_view configuration_name = "config.tlv";

struct RecordField {
    std::string_view name;
    int width;
};

// File order: the password, the numbers, and the serial port last. The catalogue names the
// field of each parameter.
inline constexpr std::array<RecordField, 16> field_map{{
    {"password", 6},
    {"lang", 2},
    {"sync", 2},
    {"emerg_call_timer", 2},
    {"tgi", 2},
    {"tgg", 2},
    {"nt", 2},
    {"ta", 2},
    {"nv", 2},
    {"nvt", 2},
    {"nx1t", 2},
    {"nx2t", 2},
    {"nc1t", 2},
    {"nc2t", 2},
    {"info", 2},
    {"com_port", 2},
}};

// Where a field lies in the record.
struct FieldPlace {
    std::size_t index;  // in field_map, which is also its index in the mapped record file
    std::size_t offset;
    std::size_t width;
};

// Each field's place, from the widths, in file order.
constexpr std::array<FieldPlace, field_map.size()> mapped_places() {
    std::array<FieldPlace, field_map.size()> places{};
    std::size_t offset = 0;
    for (std::size_t i = 0; i < field_map.size(); ++i) {
        places[i] = {i, offset, static_cast<std::size_t>(field_map[i].width)};
        offset += places[i].width;
    }
    return places;
}
inline constexpr std::array<FieldPlace, field_map.size()> field_places = mapped_places();

static_assert(field_places.back().offset + field_places.back().width == record_length,
              "the fields fill the record from byte 0 without a gap");

// Where parameter p's field lies: the field the catalogue names for it, found once.
const FieldPlace& field_place(int p);

// The list that map_fields lays over the record buffer.
const FieldList& field_list();

}  // namespace tlv
