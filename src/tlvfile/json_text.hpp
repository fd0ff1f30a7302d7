// The printed forms of tlvfile's JSON: indented by two, a line feed after; or compact, one line.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tlv {

// A name that is not well-formed UTF-8 (a file name, say) is printed with U+FFFD for its
// broken bytes, not refused.
inline std::string json_text(const nlohmann::ordered_json& value) {
    return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// The same on one line, no line feed after: a line of JSON Lines.
inline std::string json_line_text(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tlv
