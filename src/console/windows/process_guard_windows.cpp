// The command-line guard on Windows: Ctrl+C, Ctrl+Break, closing the window and a crash
// remove the untouched new file, then the run ends as it would have.
#include "console/process_guard.hpp"

#include <cstdlib>

#include <windows.h>

#include "console/windows/created_file_guard.hpp"

namespace tlv {

namespace {

BOOL WINAPI on_console_control(DWORD) {
    created_file_guard::remove_if_untouched();
    return FALSE;  // the system's own handling ends the process
}

LONG WINAPI on_crash(EXCEPTION_POINTERS*) {
    created_file_guard::remove_if_untouched();
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void guard_command_line_process() {
    SetConsoleCtrlHandler(on_console_control, TRUE);
    SetUnhandledExceptionFilter(on_crash);
}

void end_run_at_once(int status) noexcept {
    created_file_guard::remove_if_untouched();
    std::_Exit(status);
}

}  // namespace tlv
