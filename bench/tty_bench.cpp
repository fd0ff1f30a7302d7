// Measures what a full-screen program costs a terminal, a link and a processor: it starts the
// program in an 80 x 25 pseudo-terminal in a temporary directory and reads what it writes.
// Usage: tty_bench <tlvconfig> [dialog]
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never jumps with the wall clock, so differences stay valid. The result keeps
// fractions of a millisecond.
double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One running program and the master side of its pseudo-terminal. Each Child from spawn goes to
// stop once, which reaps the process and closes the descriptor.
struct Child {
    pid_t pid = -1;
    int master = -1;
    Clock::time_point started;
};

// forkpty makes the new terminal the child's standard input, output and error. argv must not be
// empty, and argv[0] should be an absolute path: execv searches no PATH, and a relative path would
// be resolved inside dir.
Child spawn(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    Child child;
    // Taken before the fork, so that the start time includes the fork, the exec and the program's
    // own start.
    child.started = Clock::now();
    child.pid = ::forkpty(&child.master, nullptr, nullptr, &size);
    if (child.pid == 0) {
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be flushed a second time.
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        std::vector<char*> args;
        // The pointers borrow the strings of argv, which live until execv replaces the process
        // image. execv takes non-const pointers but does not change the texts.
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return child;
}

void stop(Child& child) {
    ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, nullptr, 0);
    ::close(child.master);
}

// Reads until the output has been quiet for quiet_ms after at least one byte (or until
// limit_ms); returns the bytes and when the last one came.
struct Burst {
    std::size_t bytes = 0;
    double last_byte_ms = 0;  // since the child started
};
Burst read_burst(const Child& child, int quiet_ms, int limit_ms) {
    Burst burst;
    const auto start = Clock::now();
    char buffer[65536];
    for (;;) {
        const double elapsed = ms_since(start);
        if (elapsed >= limit_ms) break;
        // Before the first byte the wait is all that is left of the limit, afterwards just the
        // quiet time. A burst can therefore overrun its limit: with 300 and 5000, a byte at 4900
        // ms lets poll wait until about 5200 ms.
        const int wait = burst.bytes == 0 ? static_cast<int>(limit_ms - elapsed) : quiet_ms;
        pollfd fd{child.master, POLLIN, 0};
        if (::poll(&fd, 1, wait) <= 0) {
            if (burst.bytes > 0) break;
            // Nothing has come yet, by timeout or by an interrupted poll. The check at the top of
            // the loop decides whether time is up.
            continue;
        }
        const ssize_t n = ::read(child.master, buffer, sizeof buffer);
        // On Linux, reading the master side fails once the program has gone and its side is
        // closed, so this also ends the burst of a program that exits.
        if (n <= 0) break;
        burst.bytes += static_cast<std::size_t>(n);
        burst.last_byte_ms = ms_since(child.started);
    }
    return burst;
}

// Processor time the process has used, in seconds (scheduler statistics: nanoseconds).
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    if (in >> ns) return ns / 1e9;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    double ticks = 0;
    for (int i = 1; stat >> field && i <= 15; ++i) {
        // Fields 14 and 15 are the user and system time in clock ticks, far coarser than the
        // nanoseconds above, hence only the fallback.
        if (i == 14 || i == 15) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// VmHWM is the kernel's high-water mark of resident memory. stol skips the blanks before the
// number and stops at the unit, so "VmHWM:  3456 kB" gives 3456. Without such a line the result is
// -1, which cell prints as a dash.
long peak_rss_kib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Bytes written to the master side reach the program as if typed at its keyboard.
void type(const Child& child, const std::string& bytes) {
    [[maybe_unused]] auto ignored = ::write(child.master, bytes.data(), bytes.size());
}

// A figure that was not measured stays at -1, which cell and ratio turn into a dash.
struct Figures {
    double first_screen_bytes = -1;
    double clock_refresh_bytes = -1;
    double typed_character_bytes = -1;
    double next_parameter_bytes = -1;
    double idle_cpu_percent = -1;
    double first_screen_ms = -1;
    double peak_rss_kib = -1;
};

std::filesystem::path fresh_directory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tlvbench.XXXXXX").string();
    // mkdtemp overwrites the X letters in place, so pattern then holds the real name. The caller
    // removes the directory.
    if (::mkdtemp(pattern.data()) == nullptr) std::exit(1);
    return pattern;
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty. Seven
// values give index 3, the fourth smallest; an even count gives the upper of the middle two.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// An odd count makes the median a time that was really measured. The table text in main names the
// 7 as well, so change both together.
constexpr int runs_for_start_time = 7;

// Bytes of the first full screen alone, from one start in a fresh directory.
double first_screen_bytes(const std::vector<std::string>& argv) {
    const auto dir = fresh_directory();
    Child child = spawn(argv, dir);
    const Burst first = read_burst(child, 300, 5000);
    stop(child);
    std::filesystem::remove_all(dir);
    return static_cast<double>(first.bytes);
}

// Starts the program several times, each in its own directory. Each run adds a start time, the
// first also gives the size of the screen, and the last stays alive for the idle, typing and
// memory figures. has_clock says that the program redraws by itself, has_walk that Enter is worth
// measuring.
Figures measure(const std::vector<std::string>& argv, bool has_clock, bool has_walk) {
    Figures f;
    std::vector<double> start_times;
    for (int run = 0; run < runs_for_start_time; ++run) {
        const auto dir = fresh_directory();
        Child child = spawn(argv, dir);
        const Burst first = read_burst(child, 300, 5000);
        start_times.push_back(first.last_byte_ms);
        if (run == 0) f.first_screen_bytes = static_cast<double>(first.bytes);
        if (run == runs_for_start_time - 1) {
            // Idle: ten seconds of nothing but the clock.
            const double cpu_before = cpu_seconds(child.pid);
            const auto idle_start = Clock::now();
            std::size_t refresh_bytes = 0;
            int refreshes = 0;
            while (ms_since(idle_start) < 10'000) {
                // 200 ms of quiet separate one refresh from the next, so each burst counts as one.
                // The limit shrinks to what is left of the ten seconds.
                const Burst b = read_burst(child, 200, static_cast<int>(10'000 - ms_since(idle_start)));
                // No bytes means that the window ran out or the program ended. A program without a
                // clock gets here after one long wait.
                if (b.bytes == 0) break;
                refresh_bytes += b.bytes;
                ++refreshes;
            }
            // The real length is used, as the last burst may run past the ten seconds.
            const double idle_seconds = ms_since(idle_start) / 1000;
            // For example, 0.001 s of processor time over 10 s is 0.01 percent.
            f.idle_cpu_percent = (cpu_seconds(child.pid) - cpu_before) / idle_seconds * 100;
            // With fewer than five refreshes the mean is not reported and stays at -1.
            if (has_clock && refreshes >= 5) f.clock_refresh_bytes = static_cast<double>(refresh_bytes) / refreshes;

            // A typed character, right after a refresh so that none falls into the window.
            if (has_clock) read_burst(child, 50, 1500);
            type(child, "A");
            f.typed_character_bytes = static_cast<double>(read_burst(child, 100, 1000).bytes);
            if (has_walk) {
                // Waits for a refresh again, as the typed character has used up part of the
                // interval since the last one.
                if (has_clock) read_burst(child, 50, 1500);
                type(child, "\r");
                f.next_parameter_bytes = static_cast<double>(read_burst(child, 100, 1000).bytes);
            }
            // Must come before stop, as the process's entry in /proc goes away once it is reaped.
            f.peak_rss_kib = static_cast<double>(peak_rss_kib(child.pid));
        }
        stop(child);
        std::filesystem::remove_all(dir);
    }
    f.first_screen_ms = median(start_times);
    return f;
}

std::string cell(double value, int decimals = 0) {
    if (value < 0) return "—";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A peer of zero is refused too, as it would be a division by zero. 1900 against 2000 gives
// "0.95".
std::string ratio(double ours, double peer) {
    if (ours < 0 || peer <= 0) return "—";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ours / peer);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tty_bench <tlvconfig> [dialog]\n");
        return 2;
    }
    // Made absolute here because the child changes its directory before execv.
    const std::string ours_path = std::filesystem::absolute(argv[1]).string();
    const Figures ours = measure({ours_path, "/E"}, true, true);
    // The run above uses /E, so the five-parameter screen needs a start of its own.
    const double ours_five = first_screen_bytes({ours_path});
    std::optional<Figures> peer;
    if (argc > 2) peer = measure({argv[2], "--inputbox", "Enter SYSTEM password", "10", "50"}, false, false);

    struct Row {
        const char* what;
        double ours;
        double peer;
        const char* target;
        int decimals;
    };
    // Marks rows for which the peer has no counterpart; their peer and ratio cells become dashes.
    const double none = -1;
    const Row rows[] = {
        {"bytes for the first full screen, five parameters", ours_five, peer ? peer->first_screen_bytes : none, "<= 1950", 0},
        {"bytes for the first full screen, sixteen parameters (/E)", ours.first_screen_bytes, peer ? peer->first_screen_bytes : none, "<= 2450", 0},
        {"bytes for one clock refresh (mean of the idle refreshes)", ours.clock_refresh_bytes, none, "< 24", 1},
        {"bytes for one typed character echoed", ours.typed_character_bytes, peer ? peer->typed_character_bytes : none, "< 8", 0},
        {"bytes for moving to the next parameter (Enter)", ours.next_parameter_bytes, none, "—", 0},
        {"processor time over 10 idle seconds, % of one core", ours.idle_cpu_percent, peer ? peer->idle_cpu_percent : none, "< 0.1", 4},
        {"time from start to the first full screen, ms (median of 7)", ours.first_screen_ms, peer ? peer->first_screen_ms : none, "< 20", 1},
        {"peak resident memory, KiB", ours.peak_rss_kib, peer ? peer->peak_rss_kib : none, "—", 0},
    };
    std::printf("| measure | tlvconfig | dialog --inputbox | ratio | target |\n");
    std::printf("|---|---:|---:|---:|---|\n");
    for (const Row& r : rows) {
        std::printf("| %s | %s | %s | %s | %s |\n", r.what, cell(r.ours, r.decimals).c_str(),
                    cell(r.peer, r.decimals).c_str(), ratio(r.ours, r.peer).c_str(), r.target);
    }
    return 0;
}
