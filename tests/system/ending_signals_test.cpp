// The registry of cleanups for the signals that end a run: the cleanups run in their fixed
// order, once, then the run ends of the signal; a program that takes the ending signals in
// its own loop only hears of them; a previous action comes back only where ours is still
// installed. Each check runs in a child process, whose death is the verdict.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "support/child_checks.hpp"
#include "support/default_signals.hpp"
#include "system/posix/ending_signals.hpp"

namespace tlv {
namespace {

using namespace ending_signals;
using namespace cleanups;

// Where the child's cleanups and notices say that they ran (a handler reaches no object).
int report_fd = -1;
void say(char what) { [[maybe_unused]] auto ignored = ::write(report_fd, &what, 1); }
void file_cleanup() noexcept { say('f'); }
void terminal_cleanup() noexcept { say('t'); }
void notice(int) { say('n'); }
void someone_elses(int) {}

struct ChildEnd {
    int died_of = 0;     // the signal that ended it, or 0
    int exit_status = -1;
    std::string said;    // what its cleanups and notices wrote, in order
};

template <typename Body>
ChildEnd run_child(Body body) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        testing::default_ending_signals();
        ::close(fds[0]);
        report_fd = fds[1];
        body();
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildEnd end;
    char byte = 0;
    while (::read(fds[0], &byte, 1) == 1) end.said += byte;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) end.died_of = WTERMSIG(status);
    if (WIFEXITED(status)) end.exit_status = WEXITSTATUS(status);
    return end;
}

TEST(EndingSignals, CleanupsRunInTheirOrderOnceThenTheSignalEndsTheRun) {
    struct Case {
        int signal_number;
        bool taken_in_a_loop;  // caught with a notice, as the full-screen program does
        int died_of;
        const char* said;
    };
    const Case cases[] = {
        {SIGTERM, false, SIGTERM, "ft"}, {SIGHUP, false, SIGHUP, "ft"},   {SIGPIPE, false, SIGPIPE, "ft"},
        {SIGSEGV, false, SIGSEGV, "ft"}, {SIGABRT, false, SIGABRT, "ft"},
        // Taken in the program's loop: only the notice; the program ends the run itself.
        {SIGTERM, true, 0, "nft"},       {SIGINT, true, 0, "nft"},
        // A crash is never left to the loop.
        {SIGSEGV, true, SIGSEGV, "ft"},  {SIGBUS, true, SIGBUS, "ft"},
    };
    for (const Case& c : cases) {
        const ChildEnd end = run_child([&c] {
            if (!catch_them(c.taken_in_a_loop ? notice : nullptr)) ::_exit(3);
            // Registered the other way round: the order is the registry's, not the callers'.
            register_cleanup(Cleanup::display, terminal_cleanup);
            register_cleanup(Cleanup::created_file, file_cleanup);
            ::raise(c.signal_number);
            // Still running: the loop's own way out runs them, once however often it asks.
            run_cleanups();
            run_cleanups();
        });
        EXPECT_EQ(end.died_of, c.died_of) << c.signal_number << (c.taken_in_a_loop ? " in a loop" : "");
        EXPECT_EQ(end.said, c.said) << c.signal_number << (c.taken_in_a_loop ? " in a loop" : "");
    }
}

TEST(EndingSignals, AnUnregisteredCleanupDoesNotRun) {
    const ChildEnd end = run_child([] {
        if (!catch_them(nullptr)) ::_exit(3);
        register_cleanup(Cleanup::created_file, file_cleanup);
        register_cleanup(Cleanup::display, terminal_cleanup);
        unregister_cleanup(Cleanup::created_file);
        ::raise(SIGTERM);
    });
    EXPECT_EQ(end.died_of, SIGTERM);
    EXPECT_EQ(end.said, "t");
}

TEST(EndingSignals, LettingGoPutsBackOnlyWhereOursIsStillInstalled) {
    testing::check_in_child([] {
        ::signal(SIGHUP, SIG_IGN);  // as under nohup: stays ignored throughout
        struct sigaction before_term {}, before_int {};
        ::sigaction(SIGTERM, nullptr, &before_term);
        ::sigaction(SIGINT, nullptr, &before_int);
        ASSERT_TRUE(catch_them(nullptr));
        struct sigaction held {};
        ::sigaction(SIGHUP, nullptr, &held);
        EXPECT_EQ(held.sa_handler, SIG_IGN) << "SIGHUP, ignored, is left ignored";
        ::sigaction(SIGTERM, nullptr, &held);
        EXPECT_NE(held.sa_handler, before_term.sa_handler) << "SIGTERM is caught";
        // Someone installs a handler of their own meanwhile: it stays after ours goes.
        ::signal(SIGINT, someone_elses);
        let_go();
        struct sigaction after_term {}, after_int {}, after_hup {};
        ::sigaction(SIGTERM, nullptr, &after_term);
        ::sigaction(SIGINT, nullptr, &after_int);
        ::sigaction(SIGHUP, nullptr, &after_hup);
        EXPECT_EQ(after_term.sa_handler, before_term.sa_handler) << "SIGTERM put back";
        EXPECT_EQ(after_int.sa_handler, someone_elses) << "another's SIGINT handler kept";
        EXPECT_EQ(after_hup.sa_handler, SIG_IGN) << "SIGHUP still ignored";
    });
}

}  // namespace
}  // namespace tlv
