// Faults from real conditions, through the whole program: the message shown, the file as it
// was, the run resuming at the screen set-up or ending with a report.
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <vector>

#include "program/memory_runs.hpp"
#include "support/child_checks.hpp"
#include "support/child_process.hpp"
#include "support/defaults.hpp"
#include "support/locked_by_child.hpp"
#include "support/memory_platform.hpp"
#include "support/screen_readers.hpp"
#include "support/temp_dir.hpp"
#include "system/posix/unique_fd.hpp"

namespace tlv {
namespace {

using testing::TempDir;
using testing::check_in_child;
using testing::MemorySession;
using testing::run_as_scripted;

// The first Enter of a walk comes this long after the key before it, so that a frame without
// the message line lies between two messages.
constexpr std::int64_t a_moment_ms = 10;

struct FaultInjection : ::testing::Test {
    TempDir dir;
};

// From here on every call of one system call by this process fails with EIO, as on a failing
// disk: the kernel itself answers it with the error (a seccomp filter); the others still work.
bool fail_with_eio(std::uint32_t system_call) {
#if defined(__x86_64__)
    constexpr std::uint32_t this_arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t this_arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, this_arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, system_call, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A record that could not be read: its values are blank, for not known, and a save writes
// only the fields the user typed, each at its place; every other byte stays as it was, the
// parameters that are not listed included.
TEST_F(FaultInjection, UnreadableRecordSaveWritesOnlyTheTypedFields) {
    struct Case {
        const char* what;
        bool eio;   // reads fail with EIO; else the file is one its owner may write, not read
        int fault;  // what the opening shows
    };
    for (const Case& c : {Case{"mode 0200", false, 75}, Case{"reads failing with EIO", true, 72}}) {
        TempDir here;
        const std::string stored = std::string(36, '\x01') + "tail";
        here.write("config.tlv", stored);
        if (!c.eio) {
            // The mode binds its owner; root reads whatever it says, so as root the file is
            // nobody's, and nobody runs the editor.
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown((here / "config.tlv").c_str(), testing::nobody, testing::nobody), 0);
            }
            ASSERT_EQ(::chmod((here / "config.tlv").c_str(), 0200), 0);
        }
        SCOPED_TRACE(c.what);
        check_in_child([&] {
            if (c.eio) {
                ASSERT_TRUE(fail_with_eio(__NR_pread64)) << "reads made to fail";
            }
            MemorySession run(here.path());
            run.acknowledge();
            run.platform.type("ABCDEF\r3");  // the password, which its rule needs, and the language
            for (int p = 3; p <= listed_without_switch; ++p) run.platform.press(key::enter);
            run.platform.type("Y");
            const auto outcome = run_as_scripted(run);
            EXPECT_EQ(run.times_shown(c.fault), 1) << "the read's fault shown once";
            EXPECT_TRUE(run.state.value_text[4].empty() && run.state.value_text[16].empty()) << "values not known are blank";
            ASSERT_TRUE(outcome.has_value());
            EXPECT_EQ(outcome->exit_status, 0) << "the save ended the run";
        }, !c.eio);
        std::string expected = stored;
        expected.replace(0, 8, std::string("\xF4\xDC\x84\xE7\x9C\xCA\x03\x00", 8));  // ABCDEF scrambled, 3
        ::chmod((here / "config.tlv").c_str(), 0600);
        EXPECT_EQ(here.read("config.tlv"), expected) << c.what;
    }
}

// A save whose flush to the disk fails is fault 72, not a save: the whole record of a file
// that was read, put back as it was; the typed fields alone of one that could not be read (its
// owner may write it, not read it), whose old bytes are not known to put back. The walk
// resumes.
TEST_F(FaultInjection, SaveWhoseFlushFailsIs72) {
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "the whole record" : "the typed fields alone");
        TempDir here;
        const std::string stored = std::string(36, '\x01') + "tail";
        here.write("config.tlv", stored);
        if (!readable) {
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown((here / "config.tlv").c_str(), testing::nobody, testing::nobody), 0);
            }
            ASSERT_EQ(::chmod((here / "config.tlv").c_str(), 0200), 0);
        }
        check_in_child([&] {
            ASSERT_TRUE(fail_with_eio(__NR_fsync)) << "flushes made to fail";
            MemorySession run(here.path());
            if (!readable) run.acknowledge();  // the read's fault, 75
            run.platform.type("ABCDEF\r");
            run.walk_and_answer("Y", a_moment_ms);
            run.acknowledge();
            if (!readable) run.platform.type("ABCDEF\r");  // still not known after the failed save
            run.walk_and_answer("N", a_moment_ms);
            const auto outcome = run_as_scripted(run);
            EXPECT_EQ(run.times_shown(72), 1) << "the flush's fault shown";
            ASSERT_TRUE(outcome.has_value()) << run.capture();
            EXPECT_EQ(outcome->exit_status, 0) << "the refusal ended the run";
        }, !readable);
        ::chmod((here / "config.tlv").c_str(), 0600);
        std::string expected = stored;
        if (!readable) expected.replace(0, 6, "\xF4\xDC\x84\xE7\x9C\xCA");  // ABCDEF scrambled
        EXPECT_EQ(here.read("config.tlv"), expected);
    }
}

TEST_F(FaultInjection, ReadOnlyFileLoadsSaveRefused75TwiceEndsTheRun) {
    const std::string stored = std::string(36, '\x01') + "tail";
    dir.write("config.tlv", stored);
    ::chmod((dir / "config.tlv").c_str(), 0444);
    check_in_child([&] {
        MemorySession run(dir.path());
        run.platform.type("ABCDEF\r");
        run.walk_and_answer("Y", a_moment_ms);
        run.acknowledge();
        run.walk_and_answer("Y", a_moment_ms);
        run.acknowledge();
        const auto outcome = run_as_scripted(run);
        EXPECT_EQ(run.times_shown(75), 2) << "fault 75 shown twice";
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->exit_status, 1);
        EXPECT_NE(outcome->report.find("fault 75"), std::string::npos) << outcome->report;
    }, true);
    EXPECT_EQ(dir.read("config.tlv"), stored);
}

TEST_F(FaultInjection, ReadOnlyDirectoryCannotCreateTheFile) {
    ::chmod(dir.path().c_str(), 0555);
    check_in_child([&] {
        MemorySession run(dir.path());
        run.acknowledge();  // the opening's fault
        run.walk_and_answer("Y", a_moment_ms);
        run.acknowledge();
        run.walk_and_answer("Y", a_moment_ms);
        run.acknowledge();
        const auto outcome = run_as_scripted(run);
        EXPECT_EQ(run.times_shown(75), 3) << "fault 75 at the opening and at both saves";
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->exit_status, 1) << "the second failed save ends the run";
        EXPECT_NE(outcome->report.find("fault 75"), std::string::npos) << outcome->report;
    }, true);
    ::chmod(dir.path().c_str(), 0777);
    EXPECT_FALSE(dir.exists("config.tlv"));
}

// No file could be made, so the refusal has none to remove, on this pass or any other: its
// fault is shown once and the run ends, without asking the user to refuse again.
TEST_F(FaultInjection, RefusalWhereNoFileCouldBeMadeGivesItsFaultOnce) {
    ::chmod(dir.path().c_str(), 0555);
    check_in_child([&] {
        MemorySession run(dir.path());
        run.acknowledge();  // the opening's fault
        run.walk_and_answer("N", a_moment_ms);
        run.acknowledge();
        run.walk_and_answer("N", a_moment_ms);
        run.acknowledge();
        const auto outcome = run_as_scripted(run);
        EXPECT_EQ(run.times_shown(75), 1) << "fault 75 at the opening";
        EXPECT_EQ(run.times_shown(53), 1) << "fault 53 shown once";
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->exit_status, 1);
        EXPECT_NE(outcome->report.find("fault 53"), std::string::npos) << outcome->report;
        EXPECT_NE(outcome->report.find("nothing was saved"), std::string::npos) << outcome->report;
    }, true);
    ::chmod(dir.path().c_str(), 0777);
    EXPECT_FALSE(dir.exists("config.tlv"));
}

// After a save that failed, the password that was being saved is the one shown and kept: a
// retry that leaves the field as it stands writes the new password, never the old one back.
// The first save meets a file-size limit of 0, lifted once its fault shows.
TEST_F(FaultInjection, RetryAfterAFailedSaveWritesTheNewPassword) {
    dir.write("config.tlv", testing::default_record());  // PLOVER
    check_in_child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit none{0, limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &none);
        MemorySession run(dir.path());
        const auto keep_frame = run.platform.on_present;
        run.platform.on_present = [&](const ScreenBuffer& screen) {
            keep_frame(screen);
            if (row_text(screen, 24).find("An error No  61") != std::string::npos) ::setrlimit(RLIMIT_FSIZE, &limit);
        };
        run.platform.type("ABCDEF\r");
        run.walk_and_answer("Y", a_moment_ms);
        run.acknowledge();
        run.walk_and_answer("Y", a_moment_ms);  // the password as it now stands
        const auto outcome = run_as_scripted(run);
        EXPECT_EQ(run.times_shown(61), 1) << "the first save failed";
        ASSERT_TRUE(outcome.has_value()) << run.capture();
        EXPECT_EQ(outcome->exit_status, 0) << "the retry saved";
    });
    EXPECT_EQ(dir.read("config.tlv"), testing::default_record().replace(0, 6, "\xF4\xDC\x84\xE7\x9C\xCA"))
        << "ABCDEF scrambled";
}

TEST_F(FaultInjection, FileSizeLimitIs61AndNoEmptyFileIsLeft) {
    check_in_child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        MemorySession run(dir.path());
        run.walk_and_answer("Y", a_moment_ms);
        run.acknowledge();
        run.walk_and_answer("Y", a_moment_ms);
        run.acknowledge();
        const auto outcome = run_as_scripted(run);
        EXPECT_EQ(run.times_shown(61), 2) << "fault 61 shown twice";
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->exit_status, 1);
        EXPECT_NE(outcome->report.find("nothing was saved"), std::string::npos) << outcome->report;
    });
    EXPECT_FALSE(dir.exists("config.tlv"));
}

TEST_F(FaultInjection, TooManyOpenFilesIs67AtTheOpening) {
    dir.write("config.tlv", std::string(36, '\0'));
    check_in_child([&] {
        const rlimit limit{32, 32};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        std::vector<UniqueFd> hog;
        for (UniqueFd fd(::open("/dev/null", O_RDONLY)); fd; fd = UniqueFd(::open("/dev/null", O_RDONLY))) {
            hog.push_back(std::move(fd));
        }
        MemorySession run(dir.path());
        run.acknowledge();
        run_as_scripted(run);
        const ScreenBuffer& screen = run.console.screen();
        EXPECT_EQ(run.times_shown(67), 1) << "fault 67 shown";
        EXPECT_EQ(row_text(screen, 1), std::string(80, ' ')) << "row 1 blank after the resume";
        EXPECT_EQ(row_text(screen, 4).substr(34, 1), "[") << "the list drawn again";
    });
    EXPECT_EQ(dir.read("config.tlv"), std::string(36, '\0'));
}

TEST_F(FaultInjection, PathThatIsNotADirectoryIs76) {
    dir.write("plain", "");
    MemorySession run(dir / "plain");
    run.acknowledge();
    run_as_scripted(run);
    EXPECT_EQ(run.times_shown(76), 1);
    // The search itself failed: the file is not known to be new, and no record was read.
    EXPECT_EQ(run.state.value_text[1], "");
    EXPECT_EQ(run.state.value_text[16], "");
}

TEST_F(FaultInjection, RemovedWorkingDirectoryIs76) {
    const auto gone = dir / "gone";
    std::filesystem::create_directory(gone);
    std::filesystem::remove(gone);
    MemorySession run(gone);
    run.acknowledge();
    run_as_scripted(run);
    EXPECT_EQ(run.times_shown(76), 1);
}

// Another process holds config.tlv locked for as long as the object lives.
class LockHolder : public testing::LockedByChild {
public:
    explicit LockHolder(const std::filesystem::path& file)
        : LockedByChild(file, O_RDONLY, [](int fd) { return ::flock(fd, LOCK_EX) == 0; }) {}
};

// config.tlv, held locked by another process from before the run until after it.
struct LockedFile : FaultInjection {
    const std::string stored = std::string(36, '\x05');
    std::optional<LockHolder> other;
    void SetUp() override {
        dir.write("config.tlv", stored);
        other.emplace(dir / "config.tlv");
        ASSERT_TRUE(other->holding());
    }
};

TEST_F(LockedFile, Is70AtTheOpeningAndStaysUntouched) {
    MemorySession run(dir.path());
    run.acknowledge();
    run.platform.type("ABCDEF\r");  // no record was read: every value is empty
    run.walk_and_answer("N", a_moment_ms);
    const auto outcome = run_as_scripted(run);
    EXPECT_EQ(run.times_shown(70), 1);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exit_status, 0);
    EXPECT_EQ(dir.read("config.tlv"), stored);
}

TEST_F(LockedFile, ItsSaveIsRefusedWith70) {
    // The user is told again why the file could not be opened, not of a failing device.
    MemorySession run(dir.path());
    run.acknowledge();
    for (int save = 0; save < 2; ++save) {
        run.platform.type("ABCDEF\r");  // after each resume the values are empty again
        run.walk_and_answer("Y", a_moment_ms);
        run.acknowledge();
    }
    const auto outcome = run_as_scripted(run);
    EXPECT_EQ(run.times_shown(70), 3);
    EXPECT_EQ(run.times_shown(57), 0);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exit_status, 1);
    EXPECT_NE(outcome->report.find("fault 70"), std::string::npos) << outcome->report;
    EXPECT_NE(outcome->report.find("nothing was saved"), std::string::npos) << outcome->report;
    EXPECT_EQ(dir.read("config.tlv"), stored);
}

TEST_F(FaultInjection, NewFileRemovedBehindTheProgramIs53OnRefusal) {
    MemorySession run(dir.path());
    run.platform.press(key::enter, 10);  // a wait, after the opening created the file
    run.platform.on_present = [&](const ScreenBuffer& screen) {
        run.frames.push_back(screen);
        std::filesystem::remove(dir / "config.tlv");
    };
    for (int i = 0; i < 4; ++i) run.platform.press(key::enter);
    run.platform.type("N");
    run.acknowledge();
    run.walk_and_answer("N", a_moment_ms);
    run.acknowledge();
    const auto outcome = run_as_scripted(run);
    EXPECT_EQ(run.times_shown(53), 2);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exit_status, 1) << "the refusal failing twice the same way ends the run";
}

}  // namespace
}  // namespace tlv
