// The JSON form of a configuration file, with nlohmann/json.
#include "tlvfile/show_json.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "tlvfile/password_glyphs.hpp"

namespace tlv {

std::string show_json(const StoredValues& stored, bool show_password, const std::string& file) {
    nlohmann::ordered_json object;  // in parameter order
    if (!file.empty()) object["file"] = file;
    if (show_password) object[std::string(parameter(1).short_name)] = password_glyphs(stored.password);
    for (int p = 2; p <= parameter_count; ++p) {
        const std::string name(parameter(p).short_name);
        const std::int16_t value = stored.value[p];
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
    // A file name need not be UTF-8 on every system: a byte that is not is shown as U+FFFD.
    return object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace tlv
