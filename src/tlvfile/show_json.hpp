// `tlvfile show --json`: the stored numbers under the parameters' short names.
#pragma once

#include <string>

#include "tlvfile/stored_values.hpp"

namespace tlv {

// One JSON object and a line feed: the sixteen short names (the password only when it is to
// be shown) and "out_of_bounds", the names of the values outside their bounds.
std::string show_json(const StoredValues& stored, bool show_password);

}  // namespace tlv
