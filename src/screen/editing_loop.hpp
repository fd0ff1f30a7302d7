// The walk through the listed parameters: mark, help, ask, check, store, move on or back.
#pragma once

#include "console/console.hpp"
#include "model/program_state.hpp"

namespace tlv {

// Returns with current_parameter 1 (back from the first) or listed_count + 1 (past the last).
void edit_parameters(Console& console, ProgramState& state);

}  // namespace tlv
