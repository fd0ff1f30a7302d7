// The JSON object that `show --json` prints, read back as values for `set` and `new`.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "model/catalogue.hpp"
#include "tlvfile/assignments.hpp"
#include "tlvfile/stored_values.hpp"

namespace tlv {

// One parameter's entry: the number as stored (Info in RQR as its 16-bit pattern), or the
// password as its code page 437 characters.
struct JsonValue {
    std::int64_t number = 0;
    std::string password;  // UTF-8, as show --json prints it
};

struct JsonValues {
    std::array<std::optional<JsonValue>, parameter_count + 1> value;
    std::vector<std::string> problems;  // keys and values refused, one line each
    std::string trouble;                // the document could not be read, or is not one object
};

// The JSON document at `source` ("-" for standard input): keys by short name, "file" and
// "out_of_bounds" passed over; an unknown key, a wrong type, a fraction or a number outside
// the stored range is a problem naming its key.
JsonValues read_json_values(const std::string& source, std::istream& standard_input);

// The entries as value texts to store. An entry equal to what `stored` holds is left out, so
// the stored bytes stay as they are, unchecked; every other one is checked as the screen
// checks an answer. Without `stored` (a new record) every entry is checked.
Assignments json_assignments(const JsonValues& json, const StoredValues* stored, const std::string& source);

}  // namespace tlv
