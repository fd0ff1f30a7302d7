// Lookups over the record's field map, used in both directions.
#include "config_file/record_layout.hpp"

#include "console/fault.hpp"

namespace tlv {

FieldList field_list() {
    FieldList fields;
    for (const auto& f : field_map) fields.emplace_back(std::string(f.name), f.width);
    return fields;
}

std::string_view field_of_parameter(int p) {
    for (const auto& f : field_map) {
        if (f.parameter == p) return f.name;
    }
    throw Fault(fault::illegal_function_call);
}

}  // namespace tlv
