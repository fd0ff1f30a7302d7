// The exit statuses that the outcomes of set and new give: a file's, and the whole run's.
#pragma once

#include "tlvfile/write_report.hpp"

namespace tlv {

// The status the outcome gives: a refusal 1, a fault (a file left long, one existing) 2.
int outcome_status(const WriteOutcome& outcome);
// Whether the file was written (with a dry run: would be).
bool outcome_written(const WriteOutcome& outcome, bool dry_run);

// The status of the whole run from the statuses of its files and whether any file was (or
// would be) written.
int run_status(int worst, bool any_written, const WriteOutput& output);

}  // namespace tlv
