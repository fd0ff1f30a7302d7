// Faults from real conditions, through the whole program: the message shown, the file as it
// was, the run resuming at the screen set-up or ending with a report.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <vector>

#include "console/memory_platform.hpp"
#include "console/unique_fd.hpp"
#include "program/main_sequence.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace tlv {
namespace {

using testing::TempDir;
using testing::in_child_process;

struct Session {
    explicit Session(const std::filesystem::path& dir) : console(platform, FileServices{dir}) {
        platform.on_present = [this](const ScreenBuffer& screen) { frames.push_back(screen); };
    }
    // Esc for the message line, a moment after it shows, so that the frame with it is seen.
    void acknowledge() { platform.press(key::esc, 50); }
    // Five Enters and the answer; the first Enter after a moment, so that a frame without the
    // message line lies between two messages.
    void walk_and_answer(const std::string& answer) {
        platform.press(key::enter, 10);
        for (int i = 1; i < 5; ++i) platform.press(key::enter);
        platform.type(answer);
    }
    // How many times the message line showed the fault's message.
    int times_shown(int fault_code) const {
        const std::string line = "MISTAKE - An error No  " + std::to_string(fault_code) + "/ 0 - press <ESC> ";
        int count = 0;
        bool showing = false;
        for (const auto& frame : frames) {
            const bool now = frame.row_text(24).substr(0, line.size()) == line;
            if (now && !showing) ++count;
            showing = now;
        }
        return count;
    }
    // The run as far as its script goes; the outcome when it ended.
    std::optional<RunOutcome> run() {
        try {
            return main_sequence(console, state);
        } catch (const ScriptExhausted&) {
            return std::nullopt;
        }
    }
    MemoryPlatform platform;
    Console console;
    ProgramState state;
    std::vector<ScreenBuffer> frames;
};

bool report(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "check failed: %s\n", what);
    return ok;
}

struct FaultInjection : ::testing::Test {
    TempDir dir;
};

TEST_F(FaultInjection, ReadOnlyFileLoadsSaveRefused75TwiceEndsTheRun) {
    const std::string stored = std::string(36, '\x01') + "tail";
    dir.write("config.tlv", stored);
    ::chmod((dir / "config.tlv").c_str(), 0444);
    EXPECT_TRUE(in_child_process([&] {
        Session run(dir.path());
        run.platform.type("ABCDEF\r");
        run.walk_and_answer("Y");
        run.acknowledge();
        run.walk_and_answer("Y");
        run.acknowledge();
        const auto outcome = run.run();
        return report(outcome && outcome->exit_status == 1, "the run ended with status 1") &&
               report(run.times_shown(75) == 2, "fault 75 shown twice") &&
               report(outcome->report.find("fault 75") != std::string::npos, "the report names 75");
    }, true));
    EXPECT_EQ(dir.read("config.tlv"), stored);
}

TEST_F(FaultInjection, ReadOnlyDirectoryCannotCreateTheFile) {
    ::chmod(dir.path().c_str(), 0555);
    const bool ok = in_child_process([&] {
        Session run(dir.path());
        run.acknowledge();  // the opening's fault
        run.walk_and_answer("Y");
        run.acknowledge();
        run.walk_and_answer("Y");
        run.acknowledge();
        const auto outcome = run.run();
        return report(run.times_shown(75) == 1, "fault 75 at the opening") &&
               report(run.times_shown(57) == 2, "the save of a file never opened is fault 57") &&
               report(outcome && outcome->exit_status == 1, "the second failed save ends the run");
    }, true);
    ::chmod(dir.path().c_str(), 0777);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(dir.exists("config.tlv"));
}

TEST_F(FaultInjection, FileSizeLimitIs61AndNoEmptyFileIsLeft) {
    EXPECT_TRUE(in_child_process([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Session run(dir.path());
        run.walk_and_answer("Y");
        run.acknowledge();
        run.walk_and_answer("Y");
        run.acknowledge();
        const auto outcome = run.run();
        return report(run.times_shown(61) == 2, "fault 61 shown twice") &&
               report(outcome && outcome->exit_status == 1, "the run ended with status 1") &&
               report(outcome->report.find("nothing was saved") != std::string::npos, "the report says so");
    }));
    EXPECT_FALSE(dir.exists("config.tlv"));
}

TEST_F(FaultInjection, TooManyOpenFilesIs67AtTheOpening) {
    dir.write("config.tlv", std::string(36, '\0'));
    EXPECT_TRUE(in_child_process([&] {
        const rlimit limit{32, 32};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        std::vector<UniqueFd> hog;
        for (UniqueFd fd(::open("/dev/null", O_RDONLY)); fd; fd = UniqueFd(::open("/dev/null", O_RDONLY))) {
            hog.push_back(std::move(fd));
        }
        Session run(dir.path());
        run.acknowledge();
        run.run();
        const ScreenBuffer& screen = run.console.screen();
        return report(run.times_shown(67) == 1, "fault 67 shown") &&
               report(screen.row_text(1) == std::string(80, ' '), "row 1 blank after the resume") &&
               report(screen.row_text(4).substr(34, 1) == "[", "the list drawn again");
    }));
    EXPECT_EQ(dir.read("config.tlv"), std::string(36, '\0'));
}

TEST_F(FaultInjection, PathThatIsNotADirectoryIs76) {
    dir.write("plain", "");
    Session run(dir / "plain");
    run.acknowledge();
    run.run();
    EXPECT_EQ(run.times_shown(76), 1);
    // The search itself failed: the file is not known to be new, and no record was read.
    EXPECT_EQ(run.state.value_text[1], "");
    EXPECT_EQ(run.state.value_text[16], "");
}

TEST_F(FaultInjection, RemovedWorkingDirectoryIs76) {
    const auto gone = dir / "gone";
    std::filesystem::create_directory(gone);
    std::filesystem::remove(gone);
    Session run(gone);
    run.acknowledge();
    run.run();
    EXPECT_EQ(run.times_shown(76), 1);
}

TEST_F(FaultInjection, FileLockedByAnotherProcessIs70AndStaysUntouched) {
    const std::string stored(36, '\x05');
    dir.write("config.tlv", stored);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open((dir / "config.tlv").c_str(), O_RDONLY);
        ::flock(fd, LOCK_EX);
        [[maybe_unused]] auto ignored = ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    Session run(dir.path());
    run.acknowledge();
    run.platform.type("ABCDEF\r");  // no record was read: every value is empty
    run.walk_and_answer("N");
    const auto outcome = run.run();
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(run.times_shown(70), 1);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exit_status, 0);
    EXPECT_EQ(dir.read("config.tlv"), stored);
}

TEST_F(FaultInjection, NewFileRemovedBehindTheProgramIs53OnRefusal) {
    Session run(dir.path());
    run.platform.press(key::enter, 10);  // a wait, after the opening created the file
    run.platform.on_present = [&](const ScreenBuffer& screen) {
        run.frames.push_back(screen);
        std::filesystem::remove(dir / "config.tlv");
    };
    for (int i = 0; i < 4; ++i) run.platform.press(key::enter);
    run.platform.type("N");
    run.acknowledge();
    run.walk_and_answer("N");
    run.acknowledge();
    const auto outcome = run.run();
    EXPECT_EQ(run.times_shown(53), 2);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exit_status, 1) << "the refusal failing twice the same way ends the run";
}

}  // namespace
}  // namespace tlv
