// Terminal set-up and restoring.
#include "console/terminal/tty.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/screen_buffer.hpp"

namespace tlv {

namespace {

// Alternate screen (the shell's screen comes back afterwards), autowrap off (a cell in column
// 80 must not move the cursor). The first frame clears the screen, in the screen's colours.
constexpr std::string_view enter_sequence = "\x1b[?1049h\x1b[?7l";
// The program's screen cleared in the default colours first, so that a terminal without an
// alternate screen is left clean too; then ASCII character set, cursor shown, autowrap on,
// the shell's screen back.
constexpr std::string_view restore_sequence = "\x1b[0m\x1b[H\x1b[2J\x1b(B\x1b[?25h\x1b[?7h\x1b[?1049l";

// How long the way out waits at most for a terminal that takes no output, after a signal
// that ends the run (SIGHUP excepted, which never waits), and how often a wait for output
// looks at the signals.
constexpr int longest_wait_on_the_way_out_ms = 250;
constexpr int signal_check_ms = 10;

TerminalSetupFailure setup_failure(const char* what) {
    return TerminalSetupFailure(std::string("cannot set up the terminal: ") + what + ": " + std::strerror(errno));
}

}  // namespace

std::string Tty::refusal() {
    if (!::isatty(0)) return "standard input is not a terminal";
    if (!::isatty(1)) return "standard output is not a terminal";
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return "TERM is not set";
    if (std::strcmp(term, "dumb") == 0) return "the terminal (TERM=dumb) cannot show a full screen";
    return "";
}

Tty::Tty() {
    int fds[2];
    // Without the pipe, Ctrl+C, SIGTERM and Ctrl+Z would silently do nothing.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) throw setup_failure("signal pipe");
    signal_read_ = UniqueFd(fds[0]);
    signal_write_ = UniqueFd(fds[1]);
    if (::tcgetattr(0, &saved_) != 0) throw setup_failure("terminal settings");
    std::array<char, 256> name{};
    if (::ttyname_r(1, name.data(), name.size()) == 0) {
        output_ = UniqueFd(::open(name.data(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    }
    TerminalSignals::keep_settings(saved_);
    update_restore_bytes();
    if (!signals_.take(signal_write_.get(), output_.get())) throw setup_failure("signal handlers");
    // A failure from here on: the members put the handlers back and close the pipe.
    if (!set_raw_mode()) throw setup_failure("terminal modes");
    activate();
}

Tty::~Tty() {
    restore();
    signals_.let_go();
}

bool Tty::set_raw_mode() {
    termios raw = saved_;
    // Keys arrive one by one, unechoed and untranslated (no CR/LF mapping, no XON/XOFF, all
    // eight bits); ISIG stays on so that Ctrl+C and Ctrl+Z do what users expect.
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | BRKINT | PARMRK);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // bytes go out exactly as the renderer made them
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return ::tcsetattr(0, TCSADRAIN, &raw) == 0;
}

void Tty::enter() {
    set_raw_mode();  // after a stop: the terminal was usable before, so it is used as it is
    activate();
}

void Tty::activate() {
    active_ = true;
    TerminalSignals::set_active(true);
    write_all(enter_sequence);
}

void Tty::update_restore_bytes() {
    std::string bytes(restore_sequence);
    const std::size_t plain_length = bytes.size();
    if (size_before_) bytes += resize_request(*size_before_);
    TerminalSignals::keep_restore_bytes(bytes, plain_length, size_asked_);
}

void Tty::ask_to_hold_the_screen() {
    const TerminalSize now = size();
    if (!active_ || holds_the_screen(now)) return;
    if (!size_before_) size_before_ = now;
    size_asked_ = grown_to_hold_the_screen(now);
    update_restore_bytes();
    write_all(resize_request(size_asked_));
}

void Tty::restore() {
    if (!active_) return;
    active_ = false;
    TerminalSignals::set_active(false);
    leaving_ = true;
    write_all(TerminalSignals::restore_bytes_now());
    leaving_ = false;
    // At once: waiting for a stalled terminal to drain would hang the way out.
    ::tcsetattr(0, TCSANOW, &saved_);
}

bool Tty::resume() {
    if (active_) return false;
    ::tcgetattr(0, &saved_);  // the shell may have changed the settings meanwhile
    TerminalSignals::keep_settings(saved_);
    enter();
    if (size_before_) ask_to_hold_the_screen();
    return true;
}

void Tty::suspend() {
    restore();
    signals_.stop();
    resume();
}

int Tty::take_signal() {
    unsigned char byte = 0;
    return ::read(signal_read_.get(), &byte, 1) == 1 ? byte : 0;
}

bool Tty::sort_signals() {
    std::string others;
    unsigned char byte = 0;
    while (::read(signal_read_.get(), &byte, 1) == 1) {
        if (ending_signals::ends_the_run(byte)) ending_signal_came(byte);
        else others += static_cast<char>(byte);
    }
    for (char other : others) TerminalSignals::record(static_cast<unsigned char>(other));  // for the main loop
    return interrupting_signal_ != 0;
}

void Tty::ending_signal_came(int signal_number) {
    interrupting_signal_ = signal_number;
    if (signal_number != SIGHUP) return;
    never_wait_ = true;
    // Without an opening of its own, standard output could block: nothing more is written.
    if (!output_) hung_up_ = true;
}

void Tty::write_all(std::string_view bytes) {
    int waited_ms = 0;
    while (!bytes.empty() && !hung_up_) {
        const ssize_t n = ::write(output_fd(), bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            // A signal that ends the run must not wait behind a stalled terminal.
            if (sort_signals()) return;
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            // Not taking output now: after a signal that ends the run (which made the own
            // opening non-blocking) only the way out goes on, for a moment at most; else
            // (standard output left non-blocking by another program) wait until it drains.
            if (sort_signals() && (!leaving_ || never_wait_ || waited_ms >= longest_wait_on_the_way_out_ms)) return;
            pollfd output{output_fd(), POLLOUT, 0};
            ::poll(&output, 1, signal_check_ms);
            waited_ms += signal_check_ms;
            continue;
        }
        hung_up_ = true;  // EIO, or the terminal is gone
    }
}

TerminalSize Tty::size() const {
    winsize ws{};
    if (::ioctl(1, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {ScreenBuffer::rows, ScreenBuffer::columns};  // no size known: assume it fits
    return {ws.ws_row, ws.ws_col};
}

}  // namespace tlv
