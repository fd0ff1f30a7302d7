// The values given to set and new, NAME=VALUE and a JSON document alike, read and checked
// once before any file is read: what each parameter is to take, and what is refused.
#pragma once

#include <array>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "config_file/config_record.hpp"
#include "model/catalogue.hpp"
#include "tlvfile/assignments.hpp"
#include "tlvfile/json_values.hpp"

namespace tlv {

// One parameter's given value: a NAME=VALUE argument's, taken, and the JSON document's entry.
struct GivenValue {
    std::optional<TakenValue> argument;  // wins over the JSON's
    std::optional<JsonEntry> json;
};

struct GivenValues {
    std::array<GivenValue, parameter_count + 1> values;  // by parameter number
    std::vector<Refusal> refusals;  // refused whatever a file holds: nothing is read
    // Whether the parameter is given at all.
    bool gives(int p) const { return values[p].argument || values[p].json; }
};

// What the command line gives, before it is read.
struct ValueArguments {
    std::vector<std::string> assignments;  // NAME=VALUE
    std::string json;                      // a JSON document: a file, "-" for standard input; "" none
};

// The values, or the usage error of a document that cannot be used.
struct GivenReading {
    GivenValues values;
    std::string usage_error;
};

// The values refused for a new record, which holds nothing to keep: every JSON entry checked.
std::vector<Refusal> refusals_of_new(const GivenValues& given);

GivenReading read_given_values(const ValueArguments& arguments, const StandardInput& standard_input);

}  // namespace tlv
