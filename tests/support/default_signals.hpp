// For a child process a test starts: the signals that end a run at their default actions and
// unblocked, as a shell gives them to a program it starts, whatever the test command inherited
// (nohup ignores SIGHUP, a background job SIGINT).
#pragma once

#include <csignal>

namespace tlv::testing {

inline void default_ending_signals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        ::signal(s, SIG_DFL);
        sigaddset(&ending, s);
    }
    ::sigprocmask(SIG_UNBLOCK, &ending, nullptr);
}

}  // namespace tlv::testing
