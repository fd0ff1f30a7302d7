// The real console backend on Windows: a screen buffer of the program's own on the Win32
// console, its key events, the system clock and the speaker.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "console/platform.hpp"

namespace tlv {

// The console refused what the program needs of it; nothing was changed.
class ConsoleSetupFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WindowsPlatform : public Platform {
public:
    // Why this process cannot run full-screen here, or "" when it can. Touches nothing.
    static std::string refusal();

    // Takes the console input over and catches Ctrl+C, Ctrl+Break and close; throws
    // ConsoleSetupFailure, with nothing changed, when the console refuses.
    WindowsPlatform();
    ~WindowsPlatform() override;
    WindowsPlatform(const WindowsPlatform&) = delete;
    WindowsPlatform& operator=(const WindowsPlatform&) = delete;

    Key take_key() override;
    // Blocks on the console input until a key, a window size change, Ctrl+C, the deadline or
    // the next blink of a blinking cell. Raises Interrupted for Ctrl+C, Ctrl+Break or close.
    void wait(std::int64_t deadline_ms) override;
    std::int64_t monotonic_ms() override;
    LocalTime local_time() override;
    void beep() override;
    void present(const ScreenBuffer& screen) override;
    // Makes the 80 x 25 screen buffer of the program's own and shows it.
    void set_80_columns() override;

    // Gives the user's screen buffer and input mode back now; idempotent.
    void restore();

private:
    struct State;
    std::unique_ptr<State> state_;
};

inline std::string native_refusal() { return WindowsPlatform::refusal(); }

// Ends the process after Ctrl+C, Ctrl+Break or close, with the status the console gives a
// program that Ctrl+C ended.
[[noreturn]] void end_interrupted(int signal_number);

}  // namespace tlv
