// The command-line guard on POSIX: the signals that end a run run the registered cleanups
// (the untouched new file removed), then end it as they would have; SIGXFSZ ignored.
#include "console/process_guard.hpp"

#include <cstdlib>

#include "console/posix/ending_signals.hpp"

namespace tlv {

// For the rest of the process: a command-line program has no loop of its own to take them in.
void guard_command_line_process() { ending_signals::catch_them(nullptr); }

void end_run_at_once(int status) noexcept {
    ending_signals::run_cleanups();
    std::_Exit(status);
}

}  // namespace tlv
