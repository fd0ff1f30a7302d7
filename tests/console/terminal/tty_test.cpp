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
#include "support/child_checks.hpp"

namespace tlv {
namespace {

using testing::check_in_child;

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
    check_in_child([] {
        give_the_child_a_terminal();
        // As under nohup, and for a background job of a shell without job control.
        ::signal(SIGHUP, SIG_IGN);
        ::signal(SIGINT, SIG_IGN);
        ::signal(SIGQUIT, SIG_IGN);
        const auto before = actions();
        {
            Tty tty;
            const auto held = actions();
            for (int s : {SIGHUP, SIGINT, SIGQUIT}) EXPECT_EQ(held.at(s), SIG_IGN) << "signal " << s << " stays ignored";
            for (int s : {SIGTERM, SIGTSTP, SIGWINCH, SIGCONT, SIGSEGV}) {
                EXPECT_TRUE(held.at(s) != SIG_DFL && held.at(s) != SIG_IGN) << "signal " << s << " is caught";
            }
            EXPECT_EQ(held.at(SIGXFSZ), SIG_IGN);
        }
        EXPECT_TRUE(actions() == before) << "every action comes back";
    });
}

void someone_elses(int) {}

TEST(Tty, AHandlerInstalledWhileHeldStaysWhenTheTerminalGoes) {
    check_in_child([] {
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
        EXPECT_TRUE(actions() == expected);
    });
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
        SCOPED_TRACE(c.what);
        check_in_child([&c] {
            const int master = give_the_child_a_terminal();
            const auto before = actions();
            c.break_it();
            try {
                Tty tty;
                ADD_FAILURE() << "the set-up did not fail";
            } catch (const TerminalSetupFailure& failure) {
                EXPECT_NE(std::strstr(failure.what(), c.message), nullptr) << failure.what();
            }
            EXPECT_TRUE(actions() == before) << "an action was changed";
            EXPECT_TRUE(nothing_written(master)) << "the terminal was written";
        });
    }
}

}  // namespace
}  // namespace tlv
