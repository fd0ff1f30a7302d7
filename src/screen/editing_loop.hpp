// The walk through the listed parameters: mark, help, ask, check, store, move on or back.
#pragma once

#include "console/console.hpp"
#include "model/program_state.hpp"

namespace tlv {

// Returns with current_parameter 1 (back from the first) or listed_count + 1 (past the last).
// An accepted answer is stored as its value text and marked as typed, with its number.
void edit_parameters(Console& console, ProgramState& state);

}  // namespace tlv
