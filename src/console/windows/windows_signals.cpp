// The console-control handler and the crash filter of the full-screen program.
#include "console/windows/windows_signals.hpp"

#include <atomic>
#include <csignal>

#include "console/windows/created_file_guard.hpp"
#include "console/windows/screen_buffers.hpp"

namespace tlv {

namespace {

// How long the control handler holds off the end that closing the window brings.
constexpr DWORD close_grace_ms = 4000;

// The console's control handler runs on a thread of its own and has no context: it only
// records what asked the run to end and wakes the program's wait.
std::atomic<int> pending{0};
std::atomic<HANDLE> wake_event{nullptr};

BOOL WINAPI on_console_control(DWORD type) {
    int signal_number = 0;
    switch (type) {
    case CTRL_C_EVENT: signal_number = SIGINT; break;
    case CTRL_BREAK_EVENT: signal_number = SIGBREAK; break;
    case CTRL_CLOSE_EVENT: signal_number = SIGTERM; break;
    default: return FALSE;
    }
    int none = 0;
    pending.compare_exchange_strong(none, signal_number);
    if (const HANDLE wake = wake_event.load()) SetEvent(wake);
    // Closing the window ends the process as soon as this returns: give the program's own
    // thread the time to give the console back and end the process itself.
    if (type == CTRL_CLOSE_EVENT) Sleep(close_grace_ms);
    return TRUE;
}

// What a crash must give back, kept where the crash filter can reach it.
struct CrashRestore {
    std::atomic<bool> armed{false};
    std::atomic<bool> screen_taken{false};
    HANDLE input = INVALID_HANDLE_VALUE;
    DWORD input_mode = 0;
    HANDLE users_output = INVALID_HANDLE_VALUE;
    HANDLE own = INVALID_HANDLE_VALUE;
};
CrashRestore crash_restore;
LPTOP_LEVEL_EXCEPTION_FILTER previous_crash_filter = nullptr;

// The console and the user's screen back, no empty new file left; then the process ends with
// the exception's code, without a report dialogue.
LONG WINAPI on_crash(EXCEPTION_POINTERS*) {
    created_file_guard::remove_if_untouched();
    if (crash_restore.armed.exchange(false)) {
        if (crash_restore.screen_taken) {
            const bool own_buffer = crash_restore.own != INVALID_HANDLE_VALUE;
            give_screen_back(own_buffer ? crash_restore.own : crash_restore.users_output,
                             crash_restore.users_output, own_buffer);
        }
        SetConsoleMode(crash_restore.input, crash_restore.input_mode);
    }
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

bool catch_console_control(HANDLE wake) {
    pending = 0;
    wake_event = wake;
    if (SetConsoleCtrlHandler(on_console_control, TRUE)) return true;
    wake_event = nullptr;
    return false;
}

void release_console_control() {
    SetConsoleCtrlHandler(on_console_control, FALSE);
    wake_event = nullptr;
}

int pending_interrupt() { return pending.load(); }

void guard_against_crash(HANDLE input, DWORD input_mode, HANDLE users_output) {
    crash_restore.input = input;
    crash_restore.input_mode = input_mode;
    crash_restore.users_output = users_output;
    crash_restore.own = INVALID_HANDLE_VALUE;
    crash_restore.screen_taken = false;
    crash_restore.armed = true;
    previous_crash_filter = SetUnhandledExceptionFilter(on_crash);
}

void crash_gives_screen_back(HANDLE own) {
    crash_restore.own = own;
    crash_restore.screen_taken = true;
}

void console_given_back() { crash_restore.armed = false; }

void release_crash_guard() { SetUnhandledExceptionFilter(previous_crash_filter); }

}  // namespace tlv
