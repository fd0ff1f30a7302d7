// The terminal's signal handlers and the crash cleanup that gives the terminal back.
#include "console/terminal/terminal_signals.hpp"
#include "system/cleanup_registry.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

namespace tlv {

namespace {

// What the handlers need. Handlers cannot reach an object, so this one record is file-wide;
// it is set while a Tty holds the terminal.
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

// Their default is to do nothing that matters here, so they are caught whatever the parent
// set: a resize or a continue only asks for a repaint. Ctrl+Z, ignored at the start, stays so.
struct OwnSignal {
    int signal_number;
    bool keep_ignored;
};
constexpr std::array<OwnSignal, 3> own_signals{{{SIGTSTP, true}, {SIGWINCH, false}, {SIGCONT, false}}};

// A write that is about to start when a signal that ends the run comes must not block behind
// a stalled terminal either: the handler makes the Tty's own opening non-blocking.
void stop_waiting_for_output() {
    if (handler_state.output_fd >= 0) ::fcntl(handler_state.output_fd, F_SETFL, O_NONBLOCK);
}

void on_signal(int signal_number) { TerminalSignals::record(signal_number); }

bool terminal_has_size(int fd, TerminalSize size) {
    winsize ws{};
    return ::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row == size.rows && ws.ws_col == size.columns;
}

// The terminal's cleanup, async-signal-safe: the restore bytes at once, then the settings.
void give_the_terminal_back() noexcept {
    if (!handler_state.active) return;
    handler_state.active = 0;
    const std::string_view bytes = TerminalSignals::restore_bytes_now();
    stop_waiting_for_output();
    const int fd = handler_state.output_fd >= 0 ? handler_state.output_fd : 1;
    [[maybe_unused]] auto ignored = ::write(fd, bytes.data(), bytes.size());
    ::tcsetattr(0, TCSANOW, &handler_state.saved);
}

bool set_action(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read or write returns to see the signal
    return ::sigaction(signal_number, &action, nullptr) == 0;
}

}  // namespace

void TerminalSignals::record(int signal_number) {
    const int saved_errno = errno;
    const auto byte = static_cast<unsigned char>(signal_number);
    if (handler_state.pipe_fd >= 0) [[maybe_unused]] auto ignored = ::write(handler_state.pipe_fd, &byte, 1);
    if (ending_signals::ends_the_run(signal_number)) stop_waiting_for_output();
    errno = saved_errno;
}

bool TerminalSignals::replace(Saved& saved, int signal_number, bool keep_ignored) {
    saved.signal_number = signal_number;
    saved.replaced = false;
    if (::sigaction(signal_number, nullptr, &saved.action) != 0) return false;
    if (keep_ignored && !(saved.action.sa_flags & SA_SIGINFO) && saved.action.sa_handler == SIG_IGN) return true;
    if (!set_action(signal_number, on_signal)) return false;
    saved.replaced = true;
    return true;
}

bool TerminalSignals::take(int pipe_fd, int output_fd) {
    handler_state.pipe_fd = pipe_fd;
    handler_state.output_fd = output_fd;
    held_ = true;
    if (!ending_signals::catch_them(record)) {
        held_ = false;
        handler_state.pipe_fd = -1;
        handler_state.output_fd = -1;
        return false;
    }
    cleanups::register_cleanup(cleanups::Cleanup::display, give_the_terminal_back);
    for (std::size_t i = 0; i < own_signals.size(); ++i) {
        if (!replace(own_[i], own_signals[i].signal_number, own_signals[i].keep_ignored)) {
            let_go();
            return false;
        }
    }
    return true;
}

void TerminalSignals::let_go() {
    if (!held_) return;
    held_ = false;
    for (auto it = std::rbegin(own_); it != std::rend(own_); ++it) {
        if (!it->replaced) continue;
        it->replaced = false;
        struct sigaction now {};
        // Put back only while ours is still the one installed.
        if (::sigaction(it->signal_number, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
            now.sa_handler == on_signal) {
            ::sigaction(it->signal_number, &it->action, nullptr);
        }
    }
    cleanups::unregister_cleanup(cleanups::Cleanup::display);
    ending_signals::let_go();
    handler_state.active = 0;
    handler_state.pipe_fd = -1;
    handler_state.output_fd = -1;
}

void TerminalSignals::keep_settings(const termios& saved) { handler_state.saved = saved; }

void TerminalSignals::keep_restore_bytes(std::string_view bytes, std::size_t plain_length, TerminalSize asked) {
    const std::size_t length = std::min(bytes.size(), handler_state.restore.size());
    std::copy_n(bytes.begin(), length, handler_state.restore.begin());
    handler_state.plain_length = std::min(plain_length, length);
    handler_state.full_length = length;
    handler_state.asked = asked;
}

void TerminalSignals::set_active(bool active) { handler_state.active = active ? 1 : 0; }

std::string_view TerminalSignals::restore_bytes_now() {
    std::size_t length = handler_state.plain_length;
    if (handler_state.full_length > length && terminal_has_size(1, handler_state.asked)) length = handler_state.full_length;
    return {handler_state.restore.data(), length};
}

void TerminalSignals::stop() {
    set_action(SIGTSTP, SIG_DFL);
    ::raise(SIGTSTP);  // stops here until the shell continues the process
    set_action(SIGTSTP, on_signal);
}

}  // namespace tlv
