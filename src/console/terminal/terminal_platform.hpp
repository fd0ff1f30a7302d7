// The real console backend: the terminal layer joined to the system clock.
#pragma once

#include <cstdint>
#include <string>

#include "console/platform.hpp"
#include "console/terminal/key_decoder.hpp"
#include "console/terminal/renderer.hpp"
#include "console/terminal/tty.hpp"

namespace tlv {

class TerminalPlatform : public Platform {
public:
    TerminalPlatform();

    Key take_key() override;
    // Blocks in poll on the terminal and the signal pipe until input, a signal, or the
    // deadline (or a pending Esc's delay). Raises Interrupted for a signal that ends the run.
    void wait(std::int64_t deadline_ms) override;
    std::int64_t monotonic_ms() override;
    LocalTime local_time() override;
    void beep() override;
    void present(const ScreenBuffer& screen) override;
    // Asks a terminal too small for the screen to grow, then fits the screen to it.
    void set_80_columns() override;

    // Gives the terminal back now (before a report on stderr).
    void restore() { tty_.restore(); }

private:
    explicit TerminalPlatform(bool utf8);
    // True when the signal asks for a repaint.
    bool handle_signal(int signal_number);
    void fit_to_size();
    void read_input();
    void check_interrupted() const;

    Tty tty_;
    KeyDecoder decoder_;
    Renderer renderer_;
    RenderOptions options_;
    const ScreenBuffer* last_screen_ = nullptr;
    bool too_small_ = false;
    bool resumed_from_own_stop_ = false;
    std::int64_t start_ns_ = 0;
};

}  // namespace tlv
