// The ways a run can end abnormally on POSIX, for both programs: the one list of signals
// that end a run, and the handlers that run the cleanups of the registry
// (cleanup_registry.hpp) against them, from the handler: each must be async-signal-safe.
#pragma once

#include <array>
#include <csignal>

#include "system/cleanup_registry.hpp"

namespace tlv::ending_signals {

// Signals that end the run without saving. A program with a loop of its own may take them
// there (see `catch_them`); otherwise they end it at once, after the cleanups.
inline constexpr std::array<int, 5> ending{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
// Faults of the program itself: always the cleanups, then the end at once.
inline constexpr std::array<int, 6> crashes{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

// Whether the signal is one of `ending`.
constexpr bool ends_the_run(int signal_number) {
    for (const int s : ending) {
        if (s == signal_number) return true;
    }
    return false;
}

// Called from the handler instead of ending the run, for a signal of `ending`.
using Notice = void (*)(int signal_number);

// Installs the handlers of `ending` and `crashes` (a signal ignored at the start stays
// ignored) and ignores SIGXFSZ (a write past the file-size limit is a fault to report, not an
// end). With a notice, a signal of `ending` only calls it; without one, it runs the cleanups
// and ends the run as the signal would have. False, with everything put back, when the
// system refuses.
bool catch_them(Notice notice) noexcept;
// Puts each previous action back, but only where ours is still the one installed: a handler
// someone installed since stays.
void let_go() noexcept;

// Holds the handlers for a scope: installed at its start, let go at its end.
class Caught {
public:
    explicit Caught(Notice notice) : held_(catch_them(notice)) {}
    ~Caught() {
        if (held_) let_go();
    }
    Caught(const Caught&) = delete;
    Caught& operator=(const Caught&) = delete;
    bool held() const { return held_; }

private:
    bool held_;
};

}  // namespace tlv::ending_signals
