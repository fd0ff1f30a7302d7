// Waiting, reading, presenting and the clock on a real terminal.
#include "console/terminal/terminal_platform.hpp"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "console/interruption.hpp"
#include "console/screen_placement.hpp"
#include "console/terminal/background_erase.hpp"
#include "console/terminal/wait_plan.hpp"

namespace tlv {

namespace {

constexpr int longest_esc_delay_ms = 10'000;

std::int64_t monotonic_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool utf8_locale() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

int esc_delay() {
    const char* value = std::getenv("ESCDELAY");
    if (value == nullptr || *value == '\0') return KeyDecoder::default_esc_delay_ms;
    char* end = nullptr;
    const long ms = std::strtol(value, &end, 10);
    // A user's 0 means Esc at once; what is not a number leaves the default.
    if (*end != '\0' || ms < 0) return KeyDecoder::default_esc_delay_ms;
    return ms > longest_esc_delay_ms ? longest_esc_delay_ms : static_cast<int>(ms);
}

bool linux_console() {
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strcmp(term, "linux") == 0;
}

// The size notice on a cleared terminal.
std::string size_notice_bytes(const TerminalSize& size) {
    std::string out = "\x1b[0m\x1b[H\x1b[2J";
    for (const PlacedLine& line : size_notice(size)) {
        out += "\x1b[" + std::to_string(line.row) + ";" + std::to_string(line.column) + "H" + line.text;
    }
    return out;
}

}  // namespace

TerminalPlatform::TerminalPlatform() : TerminalPlatform(utf8_locale()) {}

TerminalPlatform::TerminalPlatform(bool utf8)
    : decoder_(KeyDecoder::Options{esc_delay(), utf8}), start_ns_(monotonic_ns()) {
    options_.utf8 = utf8;
    options_.linux_console = linux_console();
    const char* term = std::getenv("TERM");
    options_.background_erase = term != nullptr && erases_in_background(term);
    renderer_.set_options(options_);  // placed on the screen by set_80_columns
}

Key TerminalPlatform::take_key() {
    const Key key = decoder_.next_key(monotonic_ms());
    if (!too_small_) return key;
    // Behind the size notice nothing can be seen, so nothing typed is acted on.
    decoder_.drop_waiting_keys();
    return key::none;
}

void TerminalPlatform::set_80_columns() {
    tty_.ask_to_hold_the_screen();
    fit_to_size();
}

std::int64_t TerminalPlatform::monotonic_ms() { return (monotonic_ns() - start_ns_) / 1'000'000; }

LocalTime TerminalPlatform::local_time() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    ::localtime_r(&now.tv_sec, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
            parts.tm_min,         parts.tm_sec,     static_cast<int>(now.tv_nsec / 10'000'000)};
}

void TerminalPlatform::beep() {
    tty_.write_all("\a");
    check_interrupted();
}

void TerminalPlatform::present(const ScreenBuffer& screen) {
    last_screen_ = &screen;
    if (too_small_ || tty_.hung_up()) return;
    tty_.write_all(renderer_.frame(screen));
    check_interrupted();
}

void TerminalPlatform::wait(std::int64_t deadline_ms) {
    check_interrupted();  // one that came while output waited, behind the size notice too
    const WaitPlan plan = plan_wait(decoder_, deadline_ms, monotonic_ms());
    if (plan.key_settled) return;  // the pending Esc became its key: that is the input
    pollfd fds[2] = {{tty_.input_fd(), POLLIN, 0}, {tty_.signal_fd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, plan.timeout_ms);
    if (ready < 0) return;  // EINTR: the signal is in the pipe for the next wait
    if (fds[1].revents & POLLIN) {
        // A burst of resizes (or a resize with a continue) gives one repaint.
        bool repaint = false;
        while (const int signal_number = tty_.take_signal()) repaint = handle_signal(signal_number) || repaint;
        if (repaint) {
            fit_to_size();
            if (last_screen_ != nullptr) present(*last_screen_);
        }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) read_input();
}

void TerminalPlatform::read_input() {
    char bytes[4096];
    const ssize_t n = ::read(tty_.input_fd(), bytes, sizeof bytes);
    if (n > 0) {
        decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)), monotonic_ms());
        return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // End of input or an I/O error: the terminal has hung up.
    tty_.hang_up();
    throw Interrupted(SIGHUP);
}

bool TerminalPlatform::handle_signal(int signal_number) {
    if (signal_number == SIGWINCH) return true;
    if (signal_number == SIGTSTP) {
        tty_.suspend();
        resumed_from_own_stop_ = true;
        return true;
    }
    if (signal_number == SIGCONT) {
        if (resumed_from_own_stop_) {
            resumed_from_own_stop_ = false;  // the continue of our own stop: already handled
            return false;
        }
        if (!tty_.resume()) tty_.reassert();  // stopped from outside (SIGSTOP): set up again
        return true;
    }
    if (ending_signals::ends_the_run(signal_number)) {
        tty_.ending_signal_came(signal_number);
        throw Interrupted(signal_number);
    }
    return false;
}

void TerminalPlatform::fit_to_size() {
    const TerminalSize size = tty_.size();
    too_small_ = !holds_the_screen(size);
    if (too_small_) {
        tty_.write_all(size_notice_bytes(size));
        return;
    }
    const ScreenOffset offset = screen_offset(size);
    options_.row_offset = offset.rows;
    options_.column_offset = offset.columns;
    renderer_.set_options(options_);
}

void TerminalPlatform::check_interrupted() const {
    if (const int signal_number = tty_.interrupting_signal()) throw Interrupted(signal_number);
}

}  // namespace tlv
