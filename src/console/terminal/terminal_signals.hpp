// The signals while the terminal is the program's: those that end the run, stop it, continue
// it or resize it are recorded in the self-pipe for the main loop; a crash gives the terminal
// back through the terminal's cleanup in the ending-signal registry.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string_view>

#include "console/terminal/window_size.hpp"
#include "system/posix/ending_signals.hpp"

namespace tlv {

class TerminalSignals {
public:
    TerminalSignals() = default;
    ~TerminalSignals() { let_go(); }
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // Installs the handlers; what they record goes to `pipe_fd`, and a signal that ends the
    // run makes `output_fd` (the terminal's own opening, or -1) non-blocking. False, with
    // everything put back, when the system refuses.
    bool take(int pipe_fd, int output_fd);
    // Puts the earlier actions back where ours are still installed; idempotent.
    void let_go();

    // What the crash cleanup gives back: the terminal's settings, and the bytes that restore
    // its screen. The bytes past `plain_length` ask the old size back, sent only while the
    // terminal still has the size `asked`.
    static void keep_settings(const termios& saved);
    static void keep_restore_bytes(std::string_view bytes, std::size_t plain_length, TerminalSize asked);
    // While the terminal shows the program's screen, a crash restores it.
    static void set_active(bool active);
    // The restore bytes for now (async-signal-safe, for every way out).
    static std::string_view restore_bytes_now();
    // Records a signal for the main loop, as the handlers do.
    static void record(int signal_number);

    // Stops the process as Ctrl+Z asks; returns once the shell continues it.
    void stop();

private:
    struct Saved {
        int signal_number = 0;
        struct sigaction action {};
        bool replaced = false;
    };
    bool replace(Saved& saved, int signal_number, bool keep_ignored);

    // Ctrl+Z, then the resize and the continue, which only ask for a repaint.
    Saved own_[3];
    bool held_ = false;
};

}  // namespace tlv
