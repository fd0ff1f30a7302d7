// The command-line guard on POSIX: the signals that end a run run the registered cleanups
// (the untouched new file removed), then end it as they would have; SIGXFSZ ignored.
#include "system/cleanup_registry.hpp"
#include "system/process_guard.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "system/posix/ending_signals.hpp"

namespace tlv {

namespace {

// Input held for writing only and output for reading only: reading or writing a closed
// standard descriptor still fails, as it would have.
void hold_closed_standard_descriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1) continue;
        const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (held >= 0 && held != fd) ::close(held);  // a lower one was free after all
    }
}

// A fleet run holds every folder it was given or walked open until the end (each is opened
// once and its files are found relative to it), so the soft limit of open descriptors (often
// 1,024) would stop a run over more folders than that: it is raised to the hard limit, which
// the system allows any process to do.
void raise_open_file_limit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);  // refused: the soft limit stays, and a fault says so
}

}  // namespace

// For the rest of the process: a command-line program has no loop of its own to take them in.
void guard_command_line_process() {
    hold_closed_standard_descriptors();
    raise_open_file_limit();
    ending_signals::catch_them(nullptr);
}

// For the whole run: the ending signals' handlers, installed later and let go at its end,
// leave a signal that is already ignored as it is.
void report_writes_past_the_size_limit() { ::signal(SIGXFSZ, SIG_IGN); }

void end_run_at_once(int status) noexcept {
    cleanups::run_cleanups();
    std::_Exit(status);
}

}  // namespace tlv
