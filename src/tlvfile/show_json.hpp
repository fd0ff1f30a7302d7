// `tlvfile show --json`: the stored numbers under the parameters' short names.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tlvfile/stored_values.hpp"

namespace tlv {

// For each file (its name as given, and what it holds) one JSON object: "file", the sixteen
// short names (the password only when it is to be shown) and "out_of_bounds", the names of
// the values outside their bounds. One object, or an array of them; a line feed after.
std::string show_json(const std::vector<std::pair<std::string, StoredRecord>>& files, bool as_array,
                      bool show_password);

}  // namespace tlv
