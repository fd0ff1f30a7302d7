// Taking the terminal over and letting it go: signal actions inherited from the parent are
// kept and put back (only where the terminal's are still installed), and a set-up that fails
// throws with nothing changed. Each check runs in a child process whose standard input and
// output are a fresh pseudo-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <map>

#include "console/terminal/tty.hpp"
#include "support/child_process.hpp"

namespace tlv {
namespace {

using testing::in_child_process;

constexpr int handled[] = {SIGINT, SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGTSTP, SIGWINCH, SIGCONT,
                           SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGXFSZ};

std::map<int, void (*)(int)> actions() {
    std::map<int, void (*)(int)> now;
    for (int s : handled) {
        struct sigaction a {};
        ::sigaction(s, nullptr, &a);
        now[s] = a.sa_handler;
    }
    return now;
}

// The child's terminal; its other side, to see what was written to it.
int give_the_child_a_terminal() {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) ::_exit(3);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::close(slave);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    return master;
}

bool nothing_written(int master) {
    char byte = 0;
    return ::read(master, &byte, 1) < 0 && errno == EAGAIN;
}

TEST(Tty, IgnoredSignalsStayIgnoredAndEveryActionComesBack) {
    EXPECT_TRUE(in_child_process([] {
        give_the_child_a_terminal();
        // As under nohup, and for a background job of a shell without job control.
        ::signal(SIGHUP, SIG_IGN);
        ::signal(SIGINT, SIG_IGN);
        ::signal(SIGQUIT, SIG_IGN);
        const auto before = actions();
        {
            Tty tty;
            const auto held = actions();
            for (int s : {SIGHUP, SIGINT, SIGQUIT}) {
                if (held.at(s) != SIG_IGN) return false;
            }
            for (int s : {SIGTERM, SIGTSTP, SIGWINCH, SIGCONT, SIGSEGV}) {
                if (held.at(s) == SIG_DFL || held.at(s) == SIG_IGN) return false;
            }
            if (held.at(SIGXFSZ) != SIG_IGN) return false;
        }
        return actions() == before;
    }));
}

void someone_elses(int) {}

TEST(Tty, AHandlerInstalledWhileHeldStaysWhenTheTerminalGoes) {
    EXPECT_TRUE(in_child_process([] {
        give_the_child_a_terminal();
        auto expected = actions();
        {
            Tty tty;
            // One of the terminal's own signals and one of the registry's.
            ::signal(SIGWINCH, someone_elses);
            ::signal(SIGTERM, someone_elses);
        }
        expected[SIGWINCH] = someone_elses;
        expected[SIGTERM] = someone_elses;
        return actions() == expected;
    }));
}

TEST(Tty, FailedSetUpThrowsAndChangesNothing) {
    struct Case {
        const char* what;
        void (*break_it)();
        const char* message;
    };
    const Case cases[] = {
        {"no descriptors left for the signal pipe",
         [] {
             const int lowest_free = ::dup(0);
             ::close(lowest_free);
             const rlimit limit{static_cast<rlim_t>(lowest_free), static_cast<rlim_t>(lowest_free)};
             ::setrlimit(RLIMIT_NOFILE, &limit);
         },
         "signal pipe"},
        {"terminal settings unreadable (input not a terminal)",
         [] { ::dup2(::open("/dev/null", O_RDONLY), 0); },
         "terminal settings"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(in_child_process([&c] {
            const int master = give_the_child_a_terminal();
            const auto before = actions();
            c.break_it();
            try {
                Tty tty;
                return false;
            } catch (const TerminalSetupFailure& failure) {
                if (std::strstr(failure.what(), c.message) == nullptr) return false;
            }
            return actions() == before && nothing_written(master);
        })) << c.what;
    }
}

}  // namespace
}  // namespace tlv
