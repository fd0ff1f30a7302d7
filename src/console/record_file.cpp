// The record buffer and the fields laid over it: the same on every platform.
#include "console/record_file.hpp"

#include <algorithm>

#include "console/fault.hpp"

namespace tlv {

void RecordFile::map_fields(const FieldList& fields) {
    std::vector<Field> mapped;
    std::size_t offset = 0;
    for (const auto& [field_name, width] : fields) {
        if (width < 0 || offset + static_cast<std::size_t>(width) > buffer_.size()) {
            throw Fault(fault::illegal_function_call);
        }
        mapped.push_back({field_name, offset, static_cast<std::size_t>(width)});
        offset += static_cast<std::size_t>(width);
    }
    fields_ = std::move(mapped);
}

void RecordFile::set_field(std::string_view field_name, std::string_view text) {
    const Field* target = find_field(field_name);
    if (target == nullptr) throw Fault(fault::illegal_function_call);
    std::string value(text.substr(0, std::min(text.size(), target->width)));
    value.resize(target->width, ' ');
    buffer_.replace(target->offset, target->width, value);
}

std::string RecordFile::field(std::string_view field_name) const {
    const Field* target = find_field(field_name);
    return target == nullptr ? std::string{} : buffer_.substr(target->offset, target->width);
}

const RecordFile::Field* RecordFile::find_field(std::string_view field_name) const {
    for (const auto& f : fields_) {
        if (f.name == field_name) return &f;
    }
    return nullptr;
}

}  // namespace tlv
