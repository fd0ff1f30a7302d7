// The exit statuses of tlvfile, as grep's and diff's: 0 all good, 1 a rule broken or a value
// refused, 2 trouble; for set and new with --exit-code, 3 when a file was written.
#pragma once

#include <algorithm>

namespace tlv::exit_status {
inline constexpr int done = 0;
inline constexpr int broken = 1;   // a value breaks a rule (check), or a given value is refused
inline constexpr int trouble = 2;  // a usage error, or a file that could not be read or written
inline constexpr int written = 3;  // set and new with --exit-code: all good, and a file was written

// Of two outcomes, the one a run reports: trouble over a broken rule over done.
inline int worst(int a, int b) { return std::max(a, b); }
}  // namespace tlv::exit_status
