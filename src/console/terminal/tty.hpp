// The only code that touches the terminal device: raw mode, the alternate screen, the window
// size, the self-pipe the signal handlers write to, and restoring everything on every way out.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <termios.h>

#include "console/terminal/terminal_signals.hpp"
#include "console/terminal/window_size.hpp"
#include "system/posix/unique_fd.hpp"

namespace tlv {

// The terminal could not be taken over; nothing on it has changed.
class TerminalSetupFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Tty {
public:
    // Why this process cannot run full-screen here, or "" when it can. Touches nothing.
    static std::string refusal();

    // Takes the terminal over; throws TerminalSetupFailure, with nothing changed, when the
    // self-pipe, the handlers or the terminal modes cannot be set up.
    Tty();
    ~Tty();
    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;

    int input_fd() const { return 0; }
    int output_fd() const { return output_ ? output_.get() : 1; }
    int signal_fd() const { return signal_read_.get(); }
    // The next signal recorded by the handlers, or 0.
    int take_signal();
    // Writes everything, waiting for a terminal that is slow to take it, unless it has hung
    // up. A signal that ends the run arriving meanwhile is left in `interrupting_signal` and
    // the write abandoned; only the way out still writes, waiting a moment at most.
    void write_all(std::string_view bytes);
    int interrupting_signal() const { return interrupting_signal_; }
    TerminalSize size() const;
    // Asks a terminal too small for the screen to grow; the old size is asked back when the
    // terminal is given back.
    void ask_to_hold_the_screen();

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
    // A signal that ends the run came: output now only gives the terminal back. After
    // SIGHUP the terminal may or may not still be there, and that never waits for it.
    void ending_signal_came(int signal_number);

private:
    void enter();
    // Marks the terminal as the program's and switches it to the program's screen.
    void activate();
    bool set_raw_mode();
    void update_restore_bytes();
    // Leaves the signals that end the run in interrupting_signal_, the rest for the main
    // loop; true when one ends the run.
    bool sort_signals();

    termios saved_{};
    UniqueFd signal_read_;
    UniqueFd signal_write_;
    TerminalSignals signals_;
    // An opening of the terminal of its own, for output: whether it blocks concerns no other
    // program, so a signal that ends the run can make it non-blocking. Else standard output.
    UniqueFd output_;
    std::optional<TerminalSize> size_before_;  // set once the terminal was asked to grow
    TerminalSize size_asked_{0, 0};
    bool active_ = false;
    bool hung_up_ = false;
    bool never_wait_ = false;
    bool leaving_ = false;  // writing the bytes that give the terminal back
    int interrupting_signal_ = 0;
};

}  // namespace tlv
