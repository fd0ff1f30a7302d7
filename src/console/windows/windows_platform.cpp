// Waiting and the clock on the Win32 console, over its input and display halves; what ends a
// run from outside is caught in windows_signals.
#include "console/windows/windows_platform.hpp"

#include <windows.h>

#include <cstdio>

#include "console/interruption.hpp"
#include "console/windows/console_display.hpp"
#include "console/windows/console_input.hpp"
#include "console/windows/windows_signals.hpp"
#include "system/windows/unique_handle.hpp"

namespace tlv {

namespace {

constexpr std::int64_t blink_phase_ms = 500;
constexpr DWORD beep_hz = 800;
constexpr DWORD beep_ms = 150;
// What the console gives a process that Ctrl+C ended.
constexpr UINT control_c_exit = 0xC000013A;
// WaitForMultipleObjects takes a DWORD of milliseconds: a farther deadline is waited for an
// hour at a time.
constexpr std::int64_t longest_wait_ms = 3'600'000;

void check_interrupted() {
    if (const int signal_number = pending_interrupt()) throw Interrupted(signal_number);
}

}  // namespace

// The two halves, input and display, joined by the platform: a size event the input reads is
// handed to the display, and the display says whether keys are seen.
struct WindowsPlatform::State {
    ConsoleInput input{GetStdHandle(STD_INPUT_HANDLE)};
    ConsoleDisplay display{GetStdHandle(STD_OUTPUT_HANDLE)};
    UniqueHandle wake;  // set by the console-control handler to end a wait
    bool restored = false;

    LARGE_INTEGER frequency{};
    LARGE_INTEGER start{};

    std::int64_t now_ms() const {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        return (now.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart;
    }

    bool blink_shown() const { return (now_ms() / blink_phase_ms) % 2 == 0; }

    // Takes every waiting input event; never blocks. Keys typed while the notice shows are
    // dropped unseen; each size event moves the display to the window it then has.
    void take_input() {
        while (input.take_events(display.holds_the_screen())) display.follow_window(blink_shown());
    }

    void restore() {
        if (restored) return;
        restored = true;
        console_given_back();
        display.give_back();
        input.give_back();
    }
};

std::string WindowsPlatform::refusal() {
    DWORD mode = 0;
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return "standard input is not a console";
    if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) return "standard output is not a console";
    return "";
}

WindowsPlatform::WindowsPlatform() : state_(std::make_unique<State>()) {
    State& s = *state_;
    QueryPerformanceFrequency(&s.frequency);
    QueryPerformanceCounter(&s.start);
    s.wake = UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!s.wake) throw ConsoleSetupFailure("cannot set up the console: no event for the waits");
    if (!s.input.save_mode()) throw ConsoleSetupFailure("cannot set up the console: its input mode cannot be read");
    if (!catch_console_control(s.wake.get())) {
        throw ConsoleSetupFailure("cannot set up the console: Ctrl+C cannot be caught");
    }
    if (!s.input.take_over()) {
        release_console_control();
        throw ConsoleSetupFailure("cannot set up the console: its input mode cannot be set");
    }
    guard_against_crash(s.input.handle(), s.input.saved_mode(), GetStdHandle(STD_OUTPUT_HANDLE));
}

WindowsPlatform::~WindowsPlatform() {
    state_->restore();
    release_crash_guard();
    release_console_control();
}

void WindowsPlatform::restore() { state_->restore(); }

Key WindowsPlatform::take_key() {
    State& s = *state_;
    if (!s.input.has_keys()) s.take_input();
    // Behind the size notice nothing can be seen, so nothing typed is acted on.
    if (!s.display.holds_the_screen()) s.input.drop_keys();
    return s.input.next_key();
}

void WindowsPlatform::wait(std::int64_t deadline_ms) {
    State& s = *state_;
    check_interrupted();
    // Keys already taken from the console do not end a wait: a beep or a pause holds them
    // queued and blocks to its deadline rather than spinning over them.
    std::int64_t deadline = deadline_ms;
    if (s.display.blinking()) {
        const std::int64_t next_blink = (s.now_ms() / blink_phase_ms + 1) * blink_phase_ms;
        if (deadline < 0 || next_blink < deadline) deadline = next_blink;
    }
    DWORD timeout = INFINITE;
    if (deadline >= 0) {
        const std::int64_t left = deadline - s.now_ms();
        timeout = left <= 0 ? 0 : static_cast<DWORD>(left < longest_wait_ms ? left + 1 : longest_wait_ms);
    }
    const HANDLE handles[2] = {s.input.handle(), s.wake.get()};
    const DWORD woken = WaitForMultipleObjects(2, handles, FALSE, timeout);
    check_interrupted();
    if (woken == WAIT_OBJECT_0) s.take_input();
    // A window resized with its buffer's size kept gives no event: it is read on every wake
    // (at least the clock's, once a second).
    s.display.follow_window(s.blink_shown());
}

std::int64_t WindowsPlatform::monotonic_ms() { return state_->now_ms(); }

LocalTime WindowsPlatform::local_time() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds / 10};
}

void WindowsPlatform::beep() {
    Beep(beep_hz, beep_ms);
    check_interrupted();
}

void WindowsPlatform::set_80_columns() { state_->display.show(); }

void WindowsPlatform::present(const ScreenBuffer& screen) {
    check_interrupted();
    state_->display.present(screen, state_->blink_shown());
}

void end_interrupted(int) {
    std::fflush(nullptr);
    ExitProcess(control_c_exit);
}

}  // namespace tlv
