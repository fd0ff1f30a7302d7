// Holds back the signals that end a run while a step must not be cut in two (a file made and
// not yet known to the crash cleanup); they arrive when the scope ends.
#pragma once

#include <csignal>

#include "system/posix/ending_signals.hpp"

namespace tlv {

class EndingSignalsBlocked {
public:
    EndingSignalsBlocked() noexcept {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal_number : ending_signals::ending) sigaddset(&ending, signal_number);
        ::sigprocmask(SIG_BLOCK, &ending, &before_);
    }
    ~EndingSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
    EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
    EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

private:
    sigset_t before_{};
};

}  // namespace tlv
