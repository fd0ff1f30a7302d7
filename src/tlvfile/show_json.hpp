// `tlvfile show --json`: the stored numbers under the parameters' short names.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "tlvfile/stored_values.hpp"
#include "tlvfile/target.hpp"

namespace tlv {

// The JSON object of one file (its name as given, and what it holds): "file", the sixteen
// short names (the password only when it is to be shown) and "out_of_bounds", the names of
// the values outside their bounds.
nlohmann::ordered_json show_object(const std::string& file, const StoredRecord& stored, bool show_password);

// The object of a file that gave no values: "file" and the fault, as check --json gives it.
nlohmann::ordered_json fault_object(const std::string& file, int fault_code);

// The object of a finding: "file", and "finding" with its kind, status and words.
nlohmann::ordered_json finding_object(const std::string& file, const Finding& finding);

}  // namespace tlv
