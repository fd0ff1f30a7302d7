// Checks that must run in a child process: as another user, or under limits that must not
// outlive them. The verdict comes back as the exit status.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "console/fault.hpp"
#include "support/fault_of.hpp"

namespace tlv::testing {

inline constexpr uid_t nobody = 65534;

// Runs the check in a child; with `unprivileged`, as the user "nobody" when the tests run as
// root, who ignores permission bits.
template <typename Check>
bool in_child_process(Check check, bool unprivileged = false) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (unprivileged && ::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(3);
        try {
            ::_exit(check() ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <typename Check>
bool as_unprivileged_user(Check check) {
    return in_child_process(check, true);
}

}  // namespace tlv::testing
