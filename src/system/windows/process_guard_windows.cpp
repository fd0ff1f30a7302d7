// The command-line guard on Windows: Ctrl+C, Ctrl+Break, closing the window and a crash run
// the registered cleanups (the untouched new file removed), then the run ends as it would
// have.
#include "system/cleanup_registry.hpp"
#include "system/process_guard.hpp"

#include <cstdlib>

#include "system/windows/ending_events.hpp"

namespace tlv {

// For the rest of the process: a command-line program has no loop of its own to take them in.
void guard_command_line_process() {
    ending_events::catch_control_events(nullptr);
    ending_events::catch_crashes(false);
}

// Windows has no file-size signal: such a write fails, and its caller reports it.
void report_writes_past_the_size_limit() {}

void end_run_at_once(int status) noexcept {
    cleanups::run_cleanups();
    std::_Exit(status);
}

}  // namespace tlv
