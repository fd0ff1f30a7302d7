// The statuses of set's and new's outcomes and runs.
#include "tlvfile/write_status.hpp"

#include "tlvfile/exit_status.hpp"

namespace tlv {

int outcome_status(const WriteOutcome& outcome) {
    if (std::holds_alternative<Planned>(outcome.state)) return exit_status::done;
    if (std::holds_alternative<Refused>(outcome.state)) return exit_status::refusal;
    // Faulted, LeftLong and Existing all end here, as would an alternative added to State without
    // its own test above.
    return exit_status::fault;
}

bool outcome_written(const WriteOutcome& outcome, bool dry_run) {
    // A dry run leaves only the plan to ask.
    if (const auto* planned = std::get_if<Planned>(&outcome.state)) return dry_run ? planned->plan.to_write : planned->written;
    if (const auto* faulted = std::get_if<Faulted>(&outcome.state)) return faulted->written;
    return false;
}

int run_status(int worst, bool any_written, const WriteOutput& output) {
    // A refusal or fault outranks a write: with worst 2 and one file written, the run still gives
    // 2, not 3.
    if (worst == exit_status::done && any_written && output.exit_code) return exit_status::written;
    return worst;
}

}  // namespace tlv
