// The printed form of tlvfile's JSON: indented by two, a line feed after.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tlv {

// A name that is not well-formed UTF-8 (a file name, say) is printed with U+FFFD for its
// broken bytes, not refused.
inline std::string json_text(const nlohmann::ordered_json& value) {
    return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace tlv
