// The user that checks run as when the tests run as root, who ignores permission bits; the
// checks themselves run in a child process by support/child_checks.hpp.
#pragma once

#include <sys/types.h>

namespace tlv::testing {

inline constexpr uid_t nobody = 65534;

}  // namespace tlv::testing
