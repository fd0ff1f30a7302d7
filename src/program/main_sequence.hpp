// The fixed order of one run: start-up, screen set-up, the editing cycle, the save question,
// saving or refusing, the end.
#pragma once

#include <string>
#include <string_view>

#include "config_file/configuration_file.hpp"
#include "console/console.hpp"
#include "model/program_state.hpp"

namespace tlv {

struct RunOutcome {
    int exit_status;     // 0 after a save or a refusal, 1 after a fault ended the run
    std::string report;  // for stderr, once the terminal is restored; "" when none
};

// Only the switch "/E" (either case), alone, lists all sixteen parameters.
int listed_count_of(std::string_view command_tail);

// The whole run, over the configuration file it opens. A signal that ends the run
// (Interrupted) leaves no file that this run created and did not write.
RunOutcome main_sequence(Console& console, ProgramState& state, ConfigurationFile& file);

}  // namespace tlv
