// The program-wide state of one run, in one place: the program's own state and its texts.
// The configuration file and what is known of it are the configuration file's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "model/catalogue.hpp"
#include "model/value_texts.hpp"

namespace tlv {

// Without the switch the first five parameters are listed and edited.
inline constexpr int listed_without_switch = 5;

// An answer the user typed and the check accepted, since the value texts were last filled:
// the number it stands for (none for the password), so that the save stores it as it was
// checked. A value not typed is saved as the bytes it was loaded from.
struct TypedAnswer {
    bool typed = false;
    std::int16_t number = 0;
};
using TypedAnswers = std::array<TypedAnswer, parameter_count + 1>;

struct ProgramState {
    int listed_count = listed_without_switch;
    std::string version_text;
    std::string title_text;
    ParameterTexts value_text;
    TypedAnswers typed;
    std::string message_text;
    int current_parameter = 1;

    // The password a new file starts with (a setting; the catalogue's default otherwise).
    std::string default_password{parameter(1).default_text};
};

// An accepted answer into the state: its value text as the list shows it, and the number.
inline void take_answer(ProgramState& state, int p, std::string value_text, std::int16_t number = 0) {
    state.value_text[p] = std::move(value_text);
    state.typed[p] = {true, number};
}

}  // namespace tlv
