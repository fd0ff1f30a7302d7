// The field map as the list that the record file lays over its buffer, and each parameter's
// place in it.
#include "config_file/record_layout.hpp"

#include "base/precondition.hpp"
#include "model/catalogue.hpp"

namespace tlv {

namespace {

std::array<std::size_t, parameter_count + 1> field_of_each_parameter() {
    std::array<std::size_t, parameter_count + 1> index{};
    for (int p = 1; p <= parameter_count; ++p) {
        std::size_t i = 0;
        while (i < field_map.size() && field_map[i].name != parameter(p).field) ++i;
        expects(i < field_map.size(), "every parameter names a field of the record");
        index[static_cast<std::size_t>(p)] = i;
    }
    return index;
}

}  // namespace

const FieldPlace& field_place(int p) {
    static const std::array<std::size_t, parameter_count + 1> index = field_of_each_parameter();
    expects(p >= 1 && p <= parameter_count, "a parameter number is 1 to 16");
    return field_places[index[static_cast<std::size_t>(p)]];
}

const FieldList& field_list() {
    // Made once: every file read maps its fields from it.
    static const FieldList fields = [] {
        FieldList made;
        made.reserve(field_map.size());
        for (const auto& f : field_map) made.emplace_back(std::string(f.name), f.width);
        return made;
    }();
    return fields;
}

}  // namespace tlv
