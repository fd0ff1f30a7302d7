// What the full-screen program registers against the ways a run ends: the notice of a
// console control event for its wait, and the console's cleanup for a crash.
#include "console/windows/windows_signals.hpp"
#include "system/cleanup_registry.hpp"

#include <atomic>

#include "console/windows/screen_buffers.hpp"
#include "system/windows/ending_events.hpp"

namespace tlv {

namespace {

// The console's control handler runs on a thread of its own and has no context: it only
// records what asked the run to end and wakes the program's wait.
std::atomic<int> pending{0};
std::atomic<HANDLE> wake_event{nullptr};

void record(int signal_number) {
    int none = 0;
    pending.compare_exchange_strong(none, signal_number);
    if (const HANDLE wake = wake_event.load()) SetEvent(wake);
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

// The console's cleanup: the user's screen and the input mode back.
void give_console_back() noexcept {
    if (!crash_restore.armed.exchange(false)) return;
    if (crash_restore.screen_taken) {
        const bool own_buffer = crash_restore.own != INVALID_HANDLE_VALUE;
        give_screen_back(own_buffer ? crash_restore.own : crash_restore.users_output, crash_restore.users_output,
                         own_buffer);
    }
    SetConsoleMode(crash_restore.input, crash_restore.input_mode);
}

}  // namespace

bool catch_console_control(HANDLE wake) {
    pending = 0;
    wake_event = wake;
    if (ending_events::catch_control_events(record)) return true;
    wake_event = nullptr;
    return false;
}

void release_console_control() {
    ending_events::let_go_of_control_events();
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
    cleanups::register_cleanup(cleanups::Cleanup::display, give_console_back);
    ending_events::catch_crashes(true);
}

void crash_gives_screen_back(HANDLE own) {
    crash_restore.own = own;
    crash_restore.screen_taken = true;
}

void console_given_back() { crash_restore.armed = false; }

void release_crash_guard() {
    cleanups::unregister_cleanup(cleanups::Cleanup::display);
    ending_events::let_go_of_crashes();
}

}  // namespace tlv
