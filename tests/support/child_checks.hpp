// gtest checks run in a child process (as another user, or under limits that must not outlive
// them): every failure is reported by gtest in the child, each with its own detail (the checks
// go on after a failed EXPECT), and the child's verdict fails the test here.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "base/fault.hpp"
#include "support/child_process.hpp"

namespace tlv::testing {

template <typename Checks>
void check_in_child(Checks checks, bool unprivileged = false) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (unprivileged && ::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
            ADD_FAILURE() << "could not become the user nobody";
        } else {
            try {
                checks();
            } catch (const Fault& f) {
                ADD_FAILURE() << "fault " << f.fault_code << " in the child process";
            } catch (...) {
                ADD_FAILURE() << "an exception in the child process";
            }
        }
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the checks in the child process failed (as reported above), or it did not end normally";
}

template <typename Checks>
void check_as_unprivileged_user(Checks checks) {
    check_in_child(checks, true);
}

}  // namespace tlv::testing
