// The only code that touches the terminal device: raw mode, the alternate screen, the window
// size, the signals (through a self-pipe), and restoring everything on every way out.
#pragma once

#include <string>
#include <string_view>
#include <termios.h>

#include "console/unique_fd.hpp"

namespace tlv {

struct TerminalSize {
    int rows;
    int columns;
};

class Tty {
public:
    // Why this process cannot run full-screen here, or "" when it can. Touches nothing.
    static std::string refusal();

    Tty();  // takes the terminal over
    ~Tty();
    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;

    int input_fd() const { return 0; }
    int signal_fd() const { return signal_read_.get(); }
    // The next signal recorded by the handlers, or 0.
    int take_signal();
    // Writes everything, unless the terminal has hung up. A signal that ends the run arriving
    // while output is blocked is left in `interrupting_signal` and the write abandoned.
    void write_all(std::string_view bytes);
    int interrupting_signal() const { return interrupting_signal_; }
    TerminalSize size() const;

    // Gives the terminal back as it was (for Ctrl+Z and every way out); idempotent.
    void restore();
    // Takes it over again after a stop; false when it was still held.
    bool resume();
    // Stops the process as Ctrl+Z asks, with the terminal given back meanwhile.
    void suspend();
    // Sets the terminal up again while it is held (after a stop this process did not ask for,
    // during which the shell may have changed it).
    void reassert() {
        if (active_) enter();
    }
    // The terminal is gone: nothing is written to it any more.
    void hang_up() { hung_up_ = true; }
    bool hung_up() const { return hung_up_; }

private:
    void enter();

    termios saved_{};
    UniqueFd signal_read_;
    UniqueFd signal_write_;
    bool active_ = false;
    bool hung_up_ = false;
    int interrupting_signal_ = 0;
};

// Signals that end the run (without saving).
bool ends_the_run(int signal_number);

}  // namespace tlv
