// The program-wide state of one run, in one place.
#pragma once

#include <array>
#include <string>

#include "console/record_file.hpp"
#include "model/catalogue.hpp"

namespace tlv {

// Texts indexed by parameter number 1 to 16; index 0 is unused.
using ParameterTexts = std::array<std::string, parameter_count + 1>;

// Without the switch the first five parameters are listed and edited.
inline constexpr int listed_without_switch = 5;

struct ProgramState {
    int listed_count = listed_without_switch;
    std::string version_text;
    std::string title_text;
    ParameterTexts value_text;
    std::string message_text;
    int current_parameter = 1;

    bool new_file = false;
    ParameterTexts loaded_text;
    RecordFile* configuration = nullptr;  // owned by the console's open files
    int opening_fault = 0;                // why the file could not be opened, when it could not

    // The password a new file starts with (a setting; the catalogue's default otherwise).
    std::string default_password{parameter(1).default_text};
};

}  // namespace tlv
