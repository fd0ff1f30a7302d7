// The command-line guard on POSIX: SIGXFSZ ignored; the signals that end a run remove the
// untouched new file, then end it as they would have.
#include "console/process_guard.hpp"

#include <cstdlib>

#include <array>
#include <csignal>

#include "console/posix/created_file_guard.hpp"

namespace tlv {

namespace {

constexpr std::array<int, 9> ending_signals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                            SIGBUS, SIGFPE,  SIGILL, SIGABRT};

// Async-signal-safe: the removal is lstat and unlink; then the default action, once.
void remove_and_end(int signal_number) {
    created_file_guard::remove_if_untouched();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

}  // namespace

void guard_command_line_process() {
    ::signal(SIGXFSZ, SIG_IGN);
    for (const int signal_number : ending_signals) {
        struct sigaction old_action {};
        if (::sigaction(signal_number, nullptr, &old_action) != 0 || old_action.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = remove_and_end;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction(signal_number, &action, nullptr);
    }
}

void end_run_at_once(int status) noexcept {
    created_file_guard::remove_if_untouched();
    std::_Exit(status);
}

}  // namespace tlv
