// The JSON form of configuration files, with nlohmann/json.
#include "tlvfile/show_json.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "tlvfile/json_text.hpp"
#include "tlvfile/password_glyphs.hpp"

namespace tlv {

namespace {

nlohmann::ordered_json object_of(const std::string& file, const StoredRecord& stored, bool show_password) {
    nlohmann::ordered_json object;  // in parameter order
    object["file"] = file;
    if (show_password) object[std::string(parameter(1).short_name)] = password_glyphs(stored.record.password());
    for (int p = 2; p <= parameter_count; ++p) {
        const std::string name(parameter(p).short_name);
        const std::int16_t value = stored.record.number(p);
        // The hexadecimal parameter as its 16-bit pattern, as it is written in hexadecimal.
        if (parameter(p).kind == Kind::hexadecimal) {
            object[name] = static_cast<std::uint16_t>(value);
        } else {
            object[name] = value;
        }
    }
    nlohmann::ordered_json outside = nlohmann::ordered_json::array();
    for (const int p : out_of_bounds(stored)) outside.push_back(std::string(parameter(p).short_name));
    object["out_of_bounds"] = outside;
    return object;
}

}  // namespace

std::string show_json(const std::vector<std::pair<std::string, StoredRecord>>& files, bool as_array,
                      bool show_password) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const auto& [file, stored] : files) all.push_back(object_of(file, stored, show_password));
    return json_text(as_array ? all : all.at(0));
}

}  // namespace tlv
