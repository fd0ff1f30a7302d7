// The record buffer and the fields laid over it, and the choice of a stored name: the same
// on every platform.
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

bool same_file_name(std::string_view stored, std::string_view name) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return stored.size() == name.size() && std::equal(stored.begin(), stored.end(), name.begin(),
                                                      [&](char x, char y) { return lower(x) == lower(y); });
}

std::string first_of_matches(const std::vector<std::string>& matches, std::string_view name) {
    if (matches.empty()) return {};
    return *std::min_element(matches.begin(), matches.end(), [&](const std::string& a, const std::string& b) {
        if ((a == name) != (b == name)) return a == name;
        return a < b;
    });
}

}  // namespace tlv
