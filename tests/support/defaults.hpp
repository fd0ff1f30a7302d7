// What a new configuration holds: the sixteen default value texts, and the 36 bytes a save
// of them writes.
#pragma once

#include <string>

#include "model/catalogue.hpp"
#include "model/program_state.hpp"

namespace tlv::testing {

inline ParameterTexts default_value_texts() {
    ParameterTexts texts;
    for (int p = 1; p <= parameter_count; ++p) texts[p] = parameter(p).default_text;
    return texts;
}

// Written out by hand, so that a mistake in the layout code cannot hide in the expectation.
inline std::string default_record() {
    return std::string("\xE5\xD2\x88\xF5\x9C\xDE"  // PLOVER scrambled
                       "\0\0\0\0\x3C\0\x05\0\x09\0\x67\0\x3C\0\x01\0\x01\0"
                       "\x32\0\x32\0\x3C\0\x3C\0\0\0\x01\0", 36);
}

}  // namespace tlv::testing
