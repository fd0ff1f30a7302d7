// NAME=VALUE arguments turned into value texts, taken exactly as the screen takes answers.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/program_state.hpp"

namespace tlv {

// The parameter a name stands for: its number 1 to 16 or its short name, in any letter
// case; 0 for none.
int parameter_named(std::string_view name);

struct CheckedValue {
    std::string value_text;  // as the editing loop stores it, when taken
    std::string problem;     // why it is refused; empty when taken
};

// A value for parameter p as the field editor would have received it typed (UTF-8, turned
// into code page 437), then as the editing loop and the password rule judge it. A
// hexadecimal value may begin with 0x.
CheckedValue check_value(int p, std::string_view value);

struct Assignments {
    ParameterTexts value_text;                  // the value texts of the parameters given
    std::array<bool, parameter_count + 1> given{};
    std::vector<std::string> problems;          // one line for each refused argument
};

// Every argument checked; a later one for the same parameter wins.
Assignments read_assignments(const std::vector<std::string>& arguments);

}  // namespace tlv
