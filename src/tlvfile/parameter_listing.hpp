// `tlvfile show`: one line per parameter, as the screen lists it, with its bounds.
#pragma once

#include <string>

#include "tlvfile/stored_values.hpp"

namespace tlv {

// The lines, each ending in a line feed; the password as asterisks unless it is to be shown.
std::string parameter_listing(const StoredRecord& stored, bool show_password);

}  // namespace tlv
