// Waiting, reading, presenting and the clock on the Win32 console; what ends a run from
// outside is caught in windows_signals.
#include "console/windows/windows_platform.hpp"

#include <windows.h>

#include <cstdio>
#include <deque>

#include "console/interruption.hpp"
#include "console/windows/console_cells.hpp"
#include "console/windows/key_events.hpp"
#include "console/windows/screen_buffers.hpp"
#include "console/windows/unique_handle.hpp"
#include "console/windows/windows_signals.hpp"

namespace tlv {

namespace {

constexpr std::int64_t blink_phase_ms = 500;
constexpr std::size_t key_queue_bound = 64;
constexpr DWORD beep_hz = 800;
constexpr DWORD beep_ms = 150;
// What the console gives a process that Ctrl+C ended.
constexpr UINT control_c_exit = 0xC000013A;
// WaitForMultipleObjects takes a DWORD of milliseconds: a farther deadline is waited for an
// hour at a time.
constexpr std::int64_t longest_wait_ms = 3'600'000;
constexpr DWORD input_batch = 64;
constexpr COORD screen_size{ScreenBuffer::columns, ScreenBuffer::rows};

void check_interrupted() {
    if (const int signal_number = pending_interrupt()) throw Interrupted(signal_number);
}

}  // namespace

struct WindowsPlatform::State {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE users_output = INVALID_HANDLE_VALUE;
    UniqueHandle own;   // the program's screen buffer, once made
    UniqueHandle wake;  // set by the console-control handler to end a wait
    DWORD saved_input_mode = 0;
    bool input_mode_saved = false;
    bool active = false;
    bool restored = false;

    LARGE_INTEGER frequency{};
    LARGE_INTEGER start{};

    std::deque<Key> keys;
    const ScreenBuffer* last_screen = nullptr;
    ConsoleCells shown{};
    bool shown_valid = false;
    bool blinking_on_screen = false;
    int cursor_row = 0;
    int cursor_column = 0;
    int cursor_visible = -1;

    std::int64_t now_ms() const {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        return (now.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart;
    }

    void make_screen_buffer() {
        if (active) return;
        own = UniqueHandle(CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                     nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr));
        // Without a buffer of its own the program draws on the user's, as on a terminal
        // without an alternate screen.
        fit_to_screen(screen_handle());
        if (own) SetConsoleActiveScreenBuffer(own.get());
        active = true;
        crash_gives_screen_back(own ? own.get() : INVALID_HANDLE_VALUE);
        shown_valid = false;
        cursor_visible = -1;
    }

    HANDLE screen_handle() const { return own ? own.get() : users_output; }

    void queue(Key key) {
        if (!key.none() && keys.size() < key_queue_bound) keys.push_back(key);
    }

    // Takes every waiting input event; never blocks.
    void read_input(WindowsPlatform& platform) {
        for (;;) {
            DWORD waiting = 0;
            if (!GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) return;
            INPUT_RECORD records[input_batch];
            DWORD got = 0;
            if (!ReadConsoleInputW(input, records, input_batch, &got) || got == 0) return;
            bool resized = false;
            for (DWORD i = 0; i < got; ++i) {
                const INPUT_RECORD& record = records[i];
                if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) {
                    const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
                    const Key key = key_of(
                        {k.wVirtualKeyCode, static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState});
                    for (WORD n = 0; n < (k.wRepeatCount == 0 ? 1 : k.wRepeatCount); ++n) queue(key);
                } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
                    resized = true;
                }
            }
            if (resized && active) {
                fit_to_screen(screen_handle());
                shown_valid = false;
                cursor_visible = -1;
                if (last_screen != nullptr) platform.present(*last_screen);
            }
        }
    }

    void restore() {
        if (restored) return;
        restored = true;
        console_given_back();
        if (active) {
            // Nothing of the program's screen stays behind, whichever buffer shows next.
            give_screen_back(screen_handle(), users_output, static_cast<bool>(own));
            own.reset();
        }
        if (input_mode_saved) SetConsoleMode(input, saved_input_mode);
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
    s.input = GetStdHandle(STD_INPUT_HANDLE);
    s.users_output = GetStdHandle(STD_OUTPUT_HANDLE);
    s.wake = UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!s.wake) throw ConsoleSetupFailure("cannot set up the console: no event for the waits");
    if (!GetConsoleMode(s.input, &s.saved_input_mode)) {
        throw ConsoleSetupFailure("cannot set up the console: its input mode cannot be read");
    }
    if (!catch_console_control(s.wake.get())) {
        throw ConsoleSetupFailure("cannot set up the console: Ctrl+C cannot be caught");
    }
    // Whole key events and window size events; Ctrl+C reaches the control handler. Quick
    // edit stays as the user set it.
    if (!SetConsoleMode(s.input, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS |
                                     (s.saved_input_mode & ENABLE_QUICK_EDIT_MODE))) {
        release_console_control();
        throw ConsoleSetupFailure("cannot set up the console: its input mode cannot be set");
    }
    s.input_mode_saved = true;
    guard_against_crash(s.input, s.saved_input_mode, s.users_output);
}

WindowsPlatform::~WindowsPlatform() {
    state_->restore();
    release_crash_guard();
    release_console_control();
}

void WindowsPlatform::restore() { state_->restore(); }

Key WindowsPlatform::take_key() {
    State& s = *state_;
    if (s.keys.empty()) s.read_input(*this);
    if (s.keys.empty()) return key::none;
    const Key key = s.keys.front();
    s.keys.pop_front();
    return key;
}

void WindowsPlatform::wait(std::int64_t deadline_ms) {
    State& s = *state_;
    check_interrupted();
    if (!s.keys.empty()) return;
    std::int64_t deadline = deadline_ms;
    if (s.blinking_on_screen) {
        const std::int64_t next_blink = (s.now_ms() / blink_phase_ms + 1) * blink_phase_ms;
        if (deadline < 0 || next_blink < deadline) deadline = next_blink;
    }
    DWORD timeout = INFINITE;
    if (deadline >= 0) {
        const std::int64_t left = deadline - s.now_ms();
        timeout = left <= 0 ? 0 : static_cast<DWORD>(left < longest_wait_ms ? left + 1 : longest_wait_ms);
    }
    const HANDLE handles[2] = {s.input, s.wake.get()};
    const DWORD woken = WaitForMultipleObjects(2, handles, FALSE, timeout);
    check_interrupted();
    if (woken == WAIT_OBJECT_0) s.read_input(*this);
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

void WindowsPlatform::set_80_columns() { state_->make_screen_buffer(); }

void WindowsPlatform::present(const ScreenBuffer& screen) {
    State& s = *state_;
    check_interrupted();
    s.make_screen_buffer();
    s.last_screen = &screen;
    s.blinking_on_screen = any_blinking(screen);
    const bool blink_shown = (s.now_ms() / blink_phase_ms) % 2 == 0;
    const ConsoleCells wanted = console_cells_of(screen, blink_shown);
    const HANDLE out = s.screen_handle();

    std::optional<SMALL_RECT> changed = SMALL_RECT{0, 0, ScreenBuffer::columns - 1, ScreenBuffer::rows - 1};
    if (s.shown_valid) changed = changed_rectangle(s.shown, wanted);
    if (changed) {
        SMALL_RECT region = *changed;
        s.shown_valid = WriteConsoleOutputW(out, wanted.data(), screen_size, {region.Left, region.Top}, &region) != 0;
        s.shown = wanted;
    }

    const int visible = screen.cursor_visible() ? 1 : 0;
    if (visible != s.cursor_visible) {
        CONSOLE_CURSOR_INFO cursor{};
        if (GetConsoleCursorInfo(out, &cursor)) {
            cursor.bVisible = visible;
            SetConsoleCursorInfo(out, &cursor);
        }
        s.cursor_visible = visible;
    }
    if (screen.cursor_row() != s.cursor_row || screen.cursor_column() != s.cursor_column) {
        SetConsoleCursorPosition(out, {static_cast<SHORT>(screen.cursor_column() - 1),
                                       static_cast<SHORT>(screen.cursor_row() - 1)});
        s.cursor_row = screen.cursor_row();
        s.cursor_column = screen.cursor_column();
    }
}

void end_interrupted(int) {
    std::fflush(nullptr);
    ExitProcess(control_c_exit);
}

}  // namespace tlv
