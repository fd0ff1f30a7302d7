// Writing a planned record into an open file, and what a plan makes of the file's outcome:
// the steps that set and new share once a file is open.
#pragma once

#include <optional>

#include "config_file/record_openings.hpp"
#include "tlvfile/write_plan.hpp"
#include "tlvfile/write_report.hpp"

namespace tlv {

// Writes the record into the open file; a write that fails says whether it left the file torn.
std::optional<Faulted> write_record(ConfigurationEdit& file, const ConfigRecord& record);

// A plan as the file's outcome: its refusals, a file left long, or the plan itself.
WriteOutcome::State outcome_of(WritePlan plan, const StoredRecord& before, bool written);

}  // namespace tlv
