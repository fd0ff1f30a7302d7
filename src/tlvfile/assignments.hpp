// NAME=VALUE arguments checked exactly as the screen takes answers, each taken value kept as
// what it stores: the password's text, every other parameter's number.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/catalogue.hpp"

namespace tlv {

// The parameter a name stands for: its number 1 to 16 or its short name, in any letter
// case; 0 for none.
int parameter_named(std::string_view name);

// A value taken for one parameter: the password's text, or the number checked.
struct TakenValue {
    std::string password;
    std::int16_t number = 0;
};

struct CheckedValue {
    TakenValue value;     // when taken
    std::string problem;  // why it is refused; empty when taken
};

// A value for parameter p as the field editor would have received it typed (UTF-8, turned
// into code page 437), then as the editing loop and the password rule judge it. A
// hexadecimal value may begin with 0x.
CheckedValue check_value(int p, std::string_view value);

// A value refused: its line and, for machines, its parts.
struct Refusal {
    std::string line;     // as said on standard error after "tlvfile: "
    std::string name;     // the parameter's short name, or the name or key as given
    std::string value;    // the value as given; "******" for the password
    std::string message;  // why, in the words that end the line
};

struct Assignments {
    std::array<TakenValue, parameter_count + 1> value;  // of the parameters given
    std::array<bool, parameter_count + 1> given{};
    std::vector<Refusal> refusals;  // one for each refused value
};

// Every argument checked; a later one for the same parameter wins.
Assignments read_assignments(const std::vector<std::string>& arguments);

}  // namespace tlv
