// The JSON objects of the reading commands, with nlohmann/json.
#include "tlvfile/show_json.hpp"

#include <cstdint>

#include "base/fault.hpp"
#include "tlvfile/json_file_name.hpp"
#include "tlvfile/password_glyphs.hpp"

namespace tlv {

// Builds ordered JSON objects for a target's values, its fault or its finding. Each puts the
// file's name in first, and keys keep the order in which they are inserted. show_object takes the
// password, parameter 1, apart from the numbers and leaves out its key altogether unless it is to
// be shown.
nlohmann::ordered_json show_object(const std::string& file, const StoredRecord& stored, bool show_password) {
    nlohmann::ordered_json object;  // in parameter order
    put_file_name(object, file);
    if (show_password) object[std::string(parameter(1).short_name)] = password_glyphs(stored.record.password());
    for (int p = 2; p <= parameter_count; ++p) {
        const std::string name(parameter(p).short_name);
        const std::int16_t value = stored.record.number(p);
        // The hexadecimal parameter as its 16-bit pattern, as it is written in hexadecimal.
        if (parameter(p).kind == Kind::hexadecimal) {
            // A stored -1 comes out as 65535, not as a negative number.
            object[name] = static_cast<std::uint16_t>(value);
        } else {
            object[name] = value;
        }
    }
    // Made an array from the start, so that a record within its bounds gives [] and not null.
    nlohmann::ordered_json outside = nlohmann::ordered_json::array();
    for (const int p : out_of_bounds(stored)) outside.push_back(std::string(parameter(p).short_name));
    object["out_of_bounds"] = outside;
    return object;
}

nlohmann::ordered_json fault_object(const std::string& file, int fault_code) {
    nlohmann::ordered_json object;
    put_file_name(object, file);
    // Pairs that begin with a string make an object of the braces, not an array.
    object["fault"] = {{"number", fault_code}, {"meaning", fault_meaning(fault_code)}};
    return object;
}

nlohmann::ordered_json finding_object(const std::string& file, const Finding& finding) {
    nlohmann::ordered_json about;
    if (finding.kind == Finding::Kind::left_unread) {
        about["kind"] = "left_unread";
        about["read"] = finding.read;
    } else {
        about["kind"] = "leftover";
        // An unknown age becomes null, so the key is there either way.
        about["age_seconds"] = finding.age_seconds < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(finding.age_seconds);
    }
    about["status"] = finding_status(finding);
    about["message"] = finding_text(finding);
    nlohmann::ordered_json object;
    put_file_name(object, file);
    object["finding"] = about;
    return object;
}

}  // namespace tlv
