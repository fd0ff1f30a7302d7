// How every JSON form of tlvfile names a file: "file" as given, and for a name that is not
// UTF-8 its exact bytes beside it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tlv {

// Puts "file" (the name as given; printed with U+FFFD for the bytes of a name that is not
// well-formed UTF-8) into the object and, for such a name, "file_bytes": the base64 of the
// name's bytes, so that two names never print alike.
void put_file_name(nlohmann::ordered_json& object, std::string_view name);

// The bytes in base64 (RFC 4648, with padding).
std::string base64_of(std::string_view bytes);

}  // namespace tlv
