// The JSON forms every command of tlvfile shares: a stored number, a value (the password
// masked unless it is to be shown), a fault, a finding.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "config_file/config_record.hpp"
#include "tlvfile/target.hpp"

namespace tlv {

// A stored number as the JSON forms hold it, so that an object printed can be given back to
// set --json: the hexadecimal parameter as its 16-bit pattern.
nlohmann::ordered_json json_number(int p, std::int16_t value);
// The same number, for the JSON written without nlohmann.
long long json_number_value(int p, std::int16_t value);

// Parameter p's value: the stored number, the password as its glyphs, or its mask.
nlohmann::ordered_json json_value(const ConfigRecord& record, int p, bool show_password);

// A fault: its number and meaning.
nlohmann::ordered_json json_fault(int fault);

// A finding: its kind, its status and its words.
nlohmann::ordered_json json_finding(const Finding& finding);

}  // namespace tlv
