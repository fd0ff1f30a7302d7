// The JSON objects of the reading commands, with nlohmann/json.
#include "tlvfile/show_json.hpp"

#include "tlvfile/json_file_name.hpp"
#include "tlvfile/json_forms.hpp"

namespace tlv {

nlohmann::ordered_json show_object(const std::string& file, const StoredRecord& stored, bool show_password) {
    nlohmann::ordered_json object;  // in parameter order
    put_file_name(object, file);
    for (int p = show_password ? 1 : 2; p <= parameter_count; ++p) {
        object[std::string(parameter(p).short_name)] = json_value(stored.record, p, show_password);
    }
    nlohmann::ordered_json outside = nlohmann::ordered_json::array();
    for (const int p : out_of_bounds(stored)) outside.push_back(std::string(parameter(p).short_name));
    object["out_of_bounds"] = outside;
    return object;
}

nlohmann::ordered_json fault_object(const std::string& file, int fault_code) {
    nlohmann::ordered_json object;
    put_file_name(object, file);
    object["fault"] = json_fault(fault_code);
    return object;
}

nlohmann::ordered_json finding_object(const std::string& file, const Finding& finding) {
    nlohmann::ordered_json object;
    put_file_name(object, file);
    object["finding"] = json_finding(finding);
    return object;
}

}  // namespace tlv
