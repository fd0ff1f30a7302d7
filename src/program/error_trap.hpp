// The error trap: a fault is reported on the message line and the run resumes at the
// screen set-up; a fault that recurs with no way out ends the run instead.
#pragma once

#include <optional>
#include <string>

#include "base/fault.hpp"
#include "config_file/configuration_file.hpp"
#include "console/console.hpp"
#include "model/program_state.hpp"

namespace tlv {

// The endings of a run, which a recurring fault can block.
enum class Ending { none, save, refusal };

// What the trap remembers from one fault to the next, to tell a fault that recurs with no
// way out from one the user can get past.
struct TrapState {
    Ending ending = Ending::none;  // the ending under way, if any
    Ending last_ending = Ending::none;
    int last_fault = 0;
};

// The message line's report of a fault: its number and, since no location numbers are kept,
// the location 0.
std::string fault_message(int fault_code);

// The report on stderr with which a run ends on a fault.
std::string fault_report(int fault_code, const ConfigurationFile& file);

// Handles one fault. Returns nothing when the run resumes at the screen set-up, or the
// report with which the run must end: a recurring fault, or a fault while the trap shows its
// message, which is not trapped again.
std::optional<std::string> error_trap(Console& console, ProgramState& state, const ConfigurationFile& file,
                                      TrapState& trap, const Fault& failure);

}  // namespace tlv
