// The console control handler and the crash filter, and the cleanups they run.
#include "system/windows/ending_events.hpp"

#include <atomic>

namespace tlv::ending_events {

namespace {

// How long the control handler holds off the end that closing the window brings.
constexpr DWORD close_grace_ms = 4000;

// The handler and the filter have no context, so what they need is file-wide: the notice
// and the crash filter that was there before ours.
std::atomic<Notice> notice_now{nullptr};
std::atomic<bool> crash_ends_at_once{false};
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;
bool filter_installed = false;

BOOL WINAPI on_console_control(DWORD type) {
    const Notice notice = notice_now.load();
    if (notice == nullptr) {
        // Every event the system ends the process for (logging off and shutting down too).
        cleanups::run_cleanups();
        return FALSE;  // the system's own handling ends the process
    }
    const int signal_number = signal_of(type);
    if (signal_number == 0) {
        // Logging off or shutting down ends the process without the program's loop.
        cleanups::run_cleanups();
        return FALSE;
    }
    notice(signal_number);
    if (type == CTRL_CLOSE_EVENT) {
        // Closing the window ends the process as soon as this returns: give the program's own
        // thread the time to give the console back and end the process itself, and where it
        // has not, run what is still armed (each cleanup runs once, so none twice).
        Sleep(close_grace_ms);
        cleanups::run_cleanups();
    }
    return TRUE;
}

LONG WINAPI on_crash(EXCEPTION_POINTERS*) {
    cleanups::run_cleanups();
    return crash_ends_at_once.load() ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

bool catch_control_events(Notice notice) noexcept {
    notice_now = notice;
    if (SetConsoleCtrlHandler(on_console_control, TRUE)) return true;
    notice_now = nullptr;
    return false;
}

void let_go_of_control_events() noexcept {
    SetConsoleCtrlHandler(on_console_control, FALSE);
    notice_now = nullptr;
}

void catch_crashes(bool end_at_once) noexcept {
    crash_ends_at_once = end_at_once;
    if (filter_installed) return;
    previous_filter = SetUnhandledExceptionFilter(on_crash);
    filter_installed = true;
}

void let_go_of_crashes() noexcept {
    if (!filter_installed) return;
    filter_installed = false;
    // A filter set since ours stays.
    const LPTOP_LEVEL_EXCEPTION_FILTER now = SetUnhandledExceptionFilter(previous_filter);
    if (now != on_crash) SetUnhandledExceptionFilter(now);
}

}  // namespace tlv::ending_events
