// The field map as the list that the record file lays over its buffer, and back.
#include "config_file/record_layout.hpp"

namespace tlv {

FieldList field_list() {
    FieldList fields;
    for (const auto& f : field_map) fields.emplace_back(std::string(f.name), f.width);
    return fields;
}

std::string mapped_record(const RecordFile& file) {
    std::string record;
    for (const auto& f : field_map) record += file.field(f.name);
    return record;
}

}  // namespace tlv
