// Reporting a fault and deciding whether the run can go on.
#include "program/error_trap.hpp"

#include "base/text.hpp"
#include "screen/message_line.hpp"

namespace tlv {

std::string fault_message(int fault_code) {
    constexpr int fault_line = 0;  // no location numbers are kept
    return "An error No " + number_text(fault_code) + "/" + number_text(fault_line);
}

std::string fault_report(int fault_code, const ConfigurationFile& file) {
    using Outcome = RecordFile::WriteOutcome;
    const Outcome written = file.last_write();
    const char* holds = written == Outcome::written ? "the configuration was written"
                        : written == Outcome::torn  ? "config.tlv may hold part of the new configuration"
                                                    : "nothing was saved";
    return "tlvconfig: config.tlv: fault " + std::to_string(fault_code) + " (" + fault_meaning(fault_code) +
           "); " + holds;
}

std::optional<std::string> error_trap(Console& console, ProgramState& state, const ConfigurationFile& file,
                                      TrapState& trap, const Fault& failure) {
    // The same ending failing twice in a row the same way would fail on every pass.
    // So would a refusal where the opening made no file: there is none to remove, on any pass.
    const bool recurring = (trap.ending != Ending::none && trap.ending == trap.last_ending &&
                            failure.fault_code == trap.last_fault) ||
                           (trap.ending == Ending::refusal && file.opening_fault() != 0);
    trap.last_ending = trap.ending;
    trap.last_fault = failure.fault_code;
    trap.ending = Ending::none;

    try {
        state.message_text = fault_message(failure.fault_code);
        show_message_line(console, state.message_text);
    } catch (const Fault& second) {
        return fault_report(second.fault_code, file);
    }
    if (recurring) return fault_report(failure.fault_code, file);
    return std::nullopt;
}

}  // namespace tlv
