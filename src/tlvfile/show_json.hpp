// `tlvfile show --json`: the stored numbers under the parameters' short names.
#pragma once

#include <string>

#include "tlvfile/stored_values.hpp"

namespace tlv {

// One JSON object and a line feed: the sixteen short names (the password only when it is to
// be shown) and "out_of_bounds", the names of the values outside their bounds; headed by
// "file" when a file name is given.
std::string show_json(const StoredValues& stored, bool show_password, const std::string& file = "");

}  // namespace tlv
