// Terminal set-up and restoring, and the signal handlers.
#include "console/terminal/tty.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "console/posix/created_file_guard.hpp"

namespace tlv {

namespace {

// Alternate screen (the shell's screen comes back afterwards), autowrap off (a cell in column
// 80 must not move the cursor), screen cleared.
constexpr std::string_view enter_sequence = "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
// Colours reset, ASCII character set, cursor shown, autowrap on, the shell's screen back.
constexpr std::string_view restore_sequence = "\x1b[0m\x1b(B\x1b[?25h\x1b[?7h\x1b[?1049l";

// What the signal handlers need. Handlers cannot reach an object, so this one record is
// file-wide; it is set while a Tty holds the terminal.
struct HandlerState {
    volatile sig_atomic_t active = 0;
    int pipe_fd = -1;
    termios saved{};
};
HandlerState handler_state;

constexpr std::array<int, 8> recorded_signals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGWINCH, SIGTSTP, SIGCONT};
constexpr std::array<int, 6> crash_signals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

void record_signal(int signal_number) {
    const int saved_errno = errno;
    const auto byte = static_cast<unsigned char>(signal_number);
    if (handler_state.pipe_fd >= 0) [[maybe_unused]] auto ignored = ::write(handler_state.pipe_fd, &byte, 1);
    errno = saved_errno;
}

// Async-signal-safe: gives the terminal back and removes a config.tlv this run created and
// never wrote, then dies of the signal as it would have.
void restore_and_die(int signal_number) {
    created_file_guard::remove_if_untouched();
    if (handler_state.active) {
        [[maybe_unused]] auto ignored = ::write(1, restore_sequence.data(), restore_sequence.size());
        ::tcsetattr(0, TCSANOW, &handler_state.saved);
    }
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void install(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;  // no SA_RESTART: a blocked read or write returns to see the signal
    ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

bool ends_the_run(int signal_number) {
    return signal_number == SIGINT || signal_number == SIGTERM || signal_number == SIGHUP ||
           signal_number == SIGQUIT || signal_number == SIGPIPE;
}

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
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        signal_read_ = UniqueFd(fds[0]);
        signal_write_ = UniqueFd(fds[1]);
    }
    ::tcgetattr(0, &saved_);
    handler_state.saved = saved_;
    handler_state.pipe_fd = signal_write_.get();
    for (int s : recorded_signals) install(s, record_signal, 0);
    for (int s : crash_signals) install(s, restore_and_die, SA_RESETHAND | SA_NODEFER);
    // A write past the file-size limit is a fault to report, not a death.
    ::signal(SIGXFSZ, SIG_IGN);
    enter();
}

Tty::~Tty() {
    restore();
    for (int s : recorded_signals) ::signal(s, SIG_DFL);
    for (int s : crash_signals) ::signal(s, SIG_DFL);
    handler_state.pipe_fd = -1;
}

void Tty::enter() {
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
    ::tcsetattr(0, TCSADRAIN, &raw);
    active_ = true;
    handler_state.active = 1;
    write_all(enter_sequence);
}

void Tty::restore() {
    if (!active_) return;
    active_ = false;
    handler_state.active = 0;
    write_all(restore_sequence);
    // At once: waiting for a stalled terminal to drain would hang the way out.
    ::tcsetattr(0, TCSANOW, &saved_);
}

bool Tty::resume() {
    if (active_) return false;
    ::tcgetattr(0, &saved_);  // the shell may have changed the settings meanwhile
    handler_state.saved = saved_;
    enter();
    return true;
}

void Tty::suspend() {
    restore();
    ::signal(SIGTSTP, SIG_DFL);
    ::raise(SIGTSTP);  // stops here until the shell continues the process
    install(SIGTSTP, record_signal, 0);
    resume();
}

int Tty::take_signal() {
    unsigned char byte = 0;
    return ::read(signal_read_.get(), &byte, 1) == 1 ? byte : 0;
}

void Tty::write_all(std::string_view bytes) {
    while (!bytes.empty() && !hung_up_) {
        const ssize_t n = ::write(1, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            // A signal that ends the run must not wait behind a stalled terminal.
            std::string others;
            unsigned char byte = 0;
            while (::read(signal_read_.get(), &byte, 1) == 1) {
                if (ends_the_run(byte)) interrupting_signal_ = byte;
                else others += static_cast<char>(byte);
            }
            for (char other : others) record_signal(static_cast<unsigned char>(other));  // for the main loop
            if (interrupting_signal_ != 0) return;
            continue;
        }
        hung_up_ = true;  // EIO, or the terminal is gone
    }
}

TerminalSize Tty::size() const {
    winsize ws{};
    if (::ioctl(1, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {25, 80};
    return {ws.ws_row, ws.ws_col};
}

}  // namespace tlv
