// Terminal set-up and restoring, and the signal handlers.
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

#include "console/posix/created_file_guard.hpp"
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

// What the signal handlers need. Handlers cannot reach an object, so this one record is
// file-wide; it is set while a Tty holds the terminal.
struct HandlerState {
    volatile sig_atomic_t active = 0;
    int pipe_fd = -1;
    int output_fd = -1;  // the Tty's own opening of the terminal, when it has one
    termios saved{};
    // The restore sequence, then the request for the old size when the terminal was asked
    // to grow; that part is sent only while the terminal still has the size asked for.
    std::array<char, 96> restore{};
    std::size_t plain_length = 0;
    std::size_t full_length = 0;
    TerminalSize asked{0, 0};
};
HandlerState handler_state;

constexpr std::array<int, 6> ending_and_stopping_signals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP};
// Their default is to do nothing that matters here, so they are caught whatever the parent
// set: a resize or a continue only asks for a repaint.
constexpr std::array<int, 2> repaint_signals{SIGWINCH, SIGCONT};
constexpr std::array<int, 6> crash_signals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

// How long the way out waits at most for a terminal that takes no output, after a signal
// that ends the run (SIGHUP excepted, which never waits), and how often a wait for output
// looks at the signals.
constexpr int longest_wait_on_the_way_out_ms = 250;
constexpr int signal_check_ms = 10;

// A write that is about to start when a signal that ends the run comes must not block behind
// a stalled terminal either: the handler makes the Tty's own opening non-blocking.
void stop_waiting_for_output() {
    if (handler_state.output_fd >= 0) ::fcntl(handler_state.output_fd, F_SETFL, O_NONBLOCK);
}

void record_signal(int signal_number) {
    const int saved_errno = errno;
    const auto byte = static_cast<unsigned char>(signal_number);
    if (handler_state.pipe_fd >= 0) [[maybe_unused]] auto ignored = ::write(handler_state.pipe_fd, &byte, 1);
    if (ends_the_run(signal_number)) stop_waiting_for_output();
    errno = saved_errno;
}

bool terminal_has_size(int fd, TerminalSize size) {
    winsize ws{};
    return ::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row == size.rows && ws.ws_col == size.columns;
}

// Async-signal-safe, for every way out: the restore bytes, with the old size asked back only
// while the terminal still has the size it was asked for.
std::string_view restore_bytes_now() {
    std::size_t length = handler_state.plain_length;
    if (handler_state.full_length > length && terminal_has_size(1, handler_state.asked)) length = handler_state.full_length;
    return {handler_state.restore.data(), length};
}

// Async-signal-safe: gives the terminal back and removes a config.tlv this run created and
// never wrote, then dies of the signal as it would have.
void restore_and_die(int signal_number) {
    created_file_guard::remove_if_untouched();
    if (handler_state.active) {
        const std::string_view bytes = restore_bytes_now();
        stop_waiting_for_output();
        const int fd = handler_state.output_fd >= 0 ? handler_state.output_fd : 1;
        [[maybe_unused]] auto ignored = ::write(fd, bytes.data(), bytes.size());
        ::tcsetattr(0, TCSANOW, &handler_state.saved);
    }
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

bool set_action(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;  // no SA_RESTART: a blocked read or write returns to see the signal
    return ::sigaction(signal_number, &action, nullptr) == 0;
}

TerminalSetupFailure setup_failure(const char* what) {
    return TerminalSetupFailure(std::string("cannot set up the terminal: ") + what + ": " + std::strerror(errno));
}

}  // namespace

void SignalHandlers::install(int signal_number, void (*handler)(int), int flags, bool keep_ignored) {
    Saved saved{signal_number, {}};
    if (::sigaction(signal_number, nullptr, &saved.action) != 0) throw setup_failure("signal handlers");
    // A signal the parent chose to ignore (nohup, a background job) stays ignored.
    if (keep_ignored && !(saved.action.sa_flags & SA_SIGINFO) && saved.action.sa_handler == SIG_IGN) return;
    if (!set_action(signal_number, handler, flags)) throw setup_failure("signal handlers");
    saved_.push_back(saved);
}

void SignalHandlers::put_back() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) ::sigaction(it->signal_number, &it->action, nullptr);
    saved_.clear();
}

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
    try {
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
        handler_state.saved = saved_;
        handler_state.pipe_fd = signal_write_.get();
        handler_state.output_fd = output_.get();
        update_restore_bytes();
        for (int s : ending_and_stopping_signals) handlers_.install(s, record_signal, 0);
        for (int s : repaint_signals) handlers_.install(s, record_signal, 0, false);
        for (int s : crash_signals) handlers_.install(s, restore_and_die, SA_RESETHAND | SA_NODEFER);
        // A write past the file-size limit is a fault to report, not a death.
        handlers_.install(SIGXFSZ, SIG_IGN, 0);
        if (!set_raw_mode()) throw setup_failure("terminal modes");
    } catch (...) {
        handler_state.pipe_fd = -1;
        handler_state.output_fd = -1;
        throw;  // the members put the handlers back and close the pipe
    }
    activate();
}

Tty::~Tty() {
    restore();
    handler_state.pipe_fd = -1;  // the handlers go back as handlers_ goes
    handler_state.output_fd = -1;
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
    handler_state.active = 1;
    write_all(enter_sequence);
}

void Tty::update_restore_bytes() {
    std::string bytes(restore_sequence);
    handler_state.plain_length = bytes.size();
    if (size_before_) bytes += resize_request(*size_before_);
    bytes.resize(std::min(bytes.size(), handler_state.restore.size()));
    std::copy(bytes.begin(), bytes.end(), handler_state.restore.begin());
    handler_state.full_length = bytes.size();
    handler_state.asked = size_asked_;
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
    handler_state.active = 0;
    leaving_ = true;
    write_all(restore_bytes_now());
    leaving_ = false;
    // At once: waiting for a stalled terminal to drain would hang the way out.
    ::tcsetattr(0, TCSANOW, &saved_);
}

bool Tty::resume() {
    if (active_) return false;
    ::tcgetattr(0, &saved_);  // the shell may have changed the settings meanwhile
    handler_state.saved = saved_;
    enter();
    if (size_before_) ask_to_hold_the_screen();
    return true;
}

void Tty::suspend() {
    restore();
    set_action(SIGTSTP, SIG_DFL, 0);
    ::raise(SIGTSTP);  // stops here until the shell continues the process
    set_action(SIGTSTP, record_signal, 0);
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
        if (ends_the_run(byte)) ending_signal_came(byte);
        else others += static_cast<char>(byte);
    }
    for (char other : others) record_signal(static_cast<unsigned char>(other));  // for the main loop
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
