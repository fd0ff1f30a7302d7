// The exit statuses of tlvfile, as grep's and diff's, in its one vocabulary of failures: a
// usage error (2) ends the run before any file; a value refused (1) writes nothing; a fault
// (2) is one file's (it could not be read or written, or a target gave none); a finding is
// told with its status (1 for a rule broken, 0 for a note). For set and new with --exit-code,
// 3 when a file was written.
#pragma once

#include <algorithm>

namespace tlv::exit_status {
inline constexpr int done = 0;
inline constexpr int broken = 1;       // a value breaks a rule (check), or a finding of one
inline constexpr int refusal = 1;      // a given value is refused (set, new)
inline constexpr int usage_error = 2;  // the command line, or a value document, cannot be used
inline constexpr int fault = 2;        // a file could not be read or written, or a target gave none
inline constexpr int written = 3;      // set and new with --exit-code: all good, and a file was written

// Of two outcomes, the one a run reports: a fault over a broken rule over done.
inline int worst(int a, int b) { return std::max(a, b); }
}  // namespace tlv::exit_status
