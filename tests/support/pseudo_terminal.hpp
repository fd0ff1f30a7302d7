// A program run in a pseudo-terminal of its own, for checks that need the bytes on the wire
// and their timing: what it writes is collected, keys are sent as bytes, the window resized.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tlv::testing {

class PseudoTerminal {
public:
    struct Start {
        std::vector<std::string> argv;
        std::vector<std::pair<std::string, std::string>> environment;  // set over the caller's
        int rows = 25;
        int columns = 80;
        std::string directory = ".";
        std::function<void()> in_child;  // runs in the child just before exec
    };

    explicit PseudoTerminal(const Start& start) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(start.rows);
        size.ws_col = static_cast<unsigned short>(start.columns);
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0) std::abort();
        if (pid_ == 0) {
            // As a terminal emulator starts its programs: every signal at its default, even
            // when the tests run as a background job that ignores Ctrl+C.
            for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
            ::setenv("TERM", "xterm-256color", 1);
            ::setenv("LC_ALL", "C.UTF-8", 1);
            for (const auto& [name, value] : start.environment) ::setenv(name.c_str(), value.c_str(), 1);
            if (::chdir(start.directory.c_str()) != 0) ::_exit(126);
            if (start.in_child) start.in_child();
            std::vector<char*> argv;
            for (const std::string& a : start.argv) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            // Said on the terminal, so that its output shows why nothing ran.
            const std::string why = "cannot start " + start.argv[0] + ": " + std::strerror(errno) + "\r\n";
            (void)!::write(2, why.data(), why.size());
            ::_exit(127);
        }
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(master_);
    }

    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }

    // Sends the bytes as typed, however long the terminal's input queue takes to take them.
    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(master_, bytes.data(), bytes.size());
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
            } else {
                read_for(5);
            }
        }
    }

    // Collects output until the text appears after `from` (true), or the time runs out.
    bool read_until(std::string_view text, int timeout_ms, std::size_t from = 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (output_.find(text, from) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0 || !read_some(static_cast<int>(left))) return output_.find(text, from) != std::string::npos;
        }
        return true;
    }

    // Collects output for this long.
    void read_for(int ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0 || !read_some(static_cast<int>(left))) return;
        }
    }

    // The window takes a new size, as a terminal emulator's does (the program gets SIGWINCH).
    void resize(int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ::ioctl(master_, TIOCSWINSZ, &size);
    }

    // The terminal takes no more output from the program, as after Ctrl+S: its writes wait
    // however much room there is.
    void stop_output() {
        const int program_side = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        ::tcflow(program_side, TCOOFF);
        ::close(program_side);
    }

    // The program's wait status once it has ended, collecting its output meanwhile; -1 when
    // it is still running after the time given.
    int wait_for_exit(int timeout_ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                read_for(20);
                return status;
            }
            read_for(10);
        }
        return -1;
    }

private:
    // Waits up to ms for output and appends it; false once the terminal is closed.
    bool read_some(int ms) {
        pollfd in{master_, POLLIN, 0};
        if (::poll(&in, 1, ms) <= 0) return true;
        char bytes[65536];
        const ssize_t n = ::read(master_, bytes, sizeof bytes);
        if (n > 0) {
            output_.append(bytes, static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && errno == EAGAIN) return true;
        // EIO: every holder of the other side has closed it.
        std::this_thread::sleep_for(std::chrono::milliseconds(ms < 5 ? ms : 5));
        return false;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string output_;
};

inline void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace tlv::testing
