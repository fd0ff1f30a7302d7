// The file services open only the file the user meant: links, devices, races, replaced names,
// torn writes. Each condition is made real in a temporary directory, and the bytes of every
// file involved are checked afterwards.
#include <gtest/gtest.h>
#include <dirent.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstring>
#include <vector>
#include <optional>
#include <fcntl.h>
#include <unistd.h>

#include "support/child_checks.hpp"
#include "support/deep_folder.hpp"
#include "support/fault_of.hpp"
#include "support/default_signals.hpp"
#include "support/looked_before.hpp"
#include "support/temp_dir.hpp"
#include "system/posix/ending_signals_blocked.hpp"
#include "system/posix/unique_fd.hpp"
#include "system/process_guard.hpp"
#include "system/record_file.hpp"

namespace tlv {
namespace {

using testing::TempDir;
using testing::check_as_unprivileged_user;
using testing::check_in_child;
using testing::fault_of;

const std::string decoy_bytes = "private bytes of another file, not a configuration";
const std::string record_bytes(36, 'R');

struct FileSafety : ::testing::Test {
    TempDir dir;
    TempDir elsewhere;  // where link targets live
    FileServices files{dir.path()};

    // Writes `bytes` as the record through a fresh opening of config.tlv.
    int save(const std::string& bytes) {
        return fault_of([&] {
            RecordFile file = files.open_record_file("config.tlv", 36);
            file.map_fields({{"all", 36}});
            file.set_field("all", bytes);
            file.write_record(1);
            file.close();
        });
    }
    // Makes a symbolic link in the directory as the user nobody.
    void link_as_nobody(const std::filesystem::path& target, const std::string& name) {
        check_as_unprivileged_user([&] { ASSERT_EQ(::symlink(target.c_str(), (dir / name).c_str()), 0); });
    }
};

TEST_F(FileSafety, ALinkOfAnotherUserIsNeverReadOrWrittenThrough) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user is made by root as nobody";
    elsewhere.write("private", decoy_bytes);
    ::chmod((elsewhere / "private").c_str(), 0600);
    for (const std::string name : {"config.tlv", "CONFIG.TLV"}) {
        link_as_nobody(elsewhere / "private", name);
        EXPECT_EQ(save(record_bytes), 75) << name;
        EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("config.tlv", 36); }), 75) << name;
        EXPECT_EQ(elsewhere.read("private"), decoy_bytes) << name;
        EXPECT_TRUE(std::filesystem::is_symlink(dir / name)) << name;
        std::filesystem::remove(dir / name);
    }
}

TEST_F(FileSafety, ALinkOfTheUsersOwnIsFollowed) {
    elsewhere.write("kept.tlv", std::string(36, 'o'));
    std::filesystem::create_symlink(elsewhere / "kept.tlv", dir / "config.tlv");
    RecordFile file = files.open_record_file("config.tlv", 36);
    EXPECT_FALSE(file.created());
    file.map_fields({{"all", 36}});
    file.read_record(1);
    EXPECT_EQ(file.field("all"), std::string(36, 'o'));
    file.close();
    EXPECT_EQ(save(record_bytes), 0);
    EXPECT_EQ(elsewhere.read("kept.tlv"), record_bytes);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "config.tlv"));
}

TEST_F(FileSafety, ADanglingLinkIsNeverCreatedThrough) {
    std::filesystem::create_symlink(elsewhere / "missing.tlv", dir / "config.tlv");
    EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 76);
    EXPECT_FALSE(elsewhere.exists("missing.tlv"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "config.tlv"));
}

TEST_F(FileSafety, AFifoOfAnotherUserIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo((dir / "config.tlv").c_str(), 0644), 0);
    check_as_unprivileged_user([&] {
        ::alarm(5);  // an opening that blocks ends the child, and the check fails
        EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 75);
    });
    // And as its owner, who may open it for writing too.
    ::alarm(5);
    EXPECT_EQ(save(record_bytes), 75);
    ::alarm(0);
}

TEST_F(FileSafety, ADeviceIsNotARecordFile) {
    std::filesystem::create_symlink("/dev/null", dir / "config.tlv");
    EXPECT_EQ(save(record_bytes), 75);
    EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("config.tlv", 36); }), 75)
        << "refused for reading too, not called missing";
    std::filesystem::remove(dir / "config.tlv");
    EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("config.tlv", 36); }), 53);
}

TEST_F(FileSafety, ACreatedFileIsTheOneKeptOpen) {
    RecordFile file = files.open_record_file("config.tlv", 36);
    EXPECT_TRUE(file.created());
    // Replaced under the same name before the save: the save writes nowhere.
    dir.write("other", decoy_bytes);
    std::filesystem::rename(dir / "other", dir / "config.tlv");
    file.map_fields({{"all", 36}});
    file.set_field("all", record_bytes);
    EXPECT_EQ(fault_of([&] { file.write_record(1); }), 75);
    EXPECT_EQ(file.last_write(), RecordFile::WriteOutcome::none);
    EXPECT_EQ(dir.read("config.tlv"), decoy_bytes);
    // Nor is the replacement removed as if it were this run's file.
    EXPECT_EQ(fault_of([&] { file.remove_created(); }), 53);
    EXPECT_EQ(dir.read("config.tlv"), decoy_bytes);
}

TEST_F(FileSafety, AnExistingFileRenamedOverBeforeTheSaveIsFault75) {
    const std::string old_bytes(36, 'o');
    dir.write("config.tlv", old_bytes);
    RecordFile file = files.open_record_file("config.tlv", 36);
    UniqueFd old_file(::open((dir / "config.tlv").c_str(), O_RDONLY));  // to read it once unlinked
    dir.write("replacement", decoy_bytes);
    std::filesystem::rename(dir / "replacement", dir / "config.tlv");
    file.map_fields({{"all", 36}});
    file.set_field("all", record_bytes);
    EXPECT_EQ(fault_of([&] { file.write_record(1); }), 75);
    EXPECT_EQ(dir.read("config.tlv"), decoy_bytes);
    std::string unlinked(64, '\0');
    unlinked.resize(static_cast<std::size_t>(::pread(old_file.get(), unlinked.data(), unlinked.size(), 0)));
    EXPECT_EQ(unlinked, old_bytes) << "the old, unlinked file is not written either";
}

TEST_F(FileSafety, ARemovedFileIsNotSavedIntoNothing) {
    dir.write("config.tlv", std::string(36, 'o'));
    RecordFile file = files.open_record_file("config.tlv", 36);
    std::filesystem::remove(dir / "config.tlv");
    file.map_fields({{"all", 36}});
    EXPECT_EQ(fault_of([&] { file.write_record(1); }), 75);
    EXPECT_FALSE(dir.exists("config.tlv"));
}

TEST_F(FileSafety, TheRefusalRemovesOnlyTheFileThisRunCreated) {
    RecordFile file = files.open_record_file("config.tlv", 36);
    ASSERT_TRUE(file.created());
    // Case variants made meanwhile by another user.
    check_as_unprivileged_user([&] {
        EXPECT_EQ(::close(::open((dir / "CONFIG.TLV").c_str(), O_WRONLY | O_CREAT, 0644)), 0);
        EXPECT_EQ(::close(::open((dir / "Config.Tlv").c_str(), O_WRONLY | O_CREAT, 0644)), 0);
    });
    dir.write("CONFIG.TLV", "upper");
    dir.write("Config.Tlv", "mixed");
    file.close();
    file.remove_created();
    EXPECT_FALSE(dir.exists("config.tlv"));
    EXPECT_EQ(dir.read("CONFIG.TLV"), "upper");
    EXPECT_EQ(dir.read("Config.Tlv"), "mixed");
}

TEST_F(FileSafety, AnExistingFileIsNeverRemovedAsNew) {
    dir.write("config.tlv", "kept");
    RecordFile file = files.open_record_file("config.tlv", 36);
    ASSERT_FALSE(file.created());
    file.close();
    file.remove_created();
    EXPECT_EQ(dir.read("config.tlv"), "kept");
}

TEST_F(FileSafety, AWrittenNewFileIsKeptWhenTheRunIsAbandoned) {
    RecordFile file = files.open_record_file("config.tlv", 36);
    file.map_fields({{"all", 36}});
    file.set_field("all", record_bytes);
    file.write_record(1);
    file.close();
    file.remove_created_if_empty();
    EXPECT_EQ(dir.read("config.tlv"), record_bytes);
}

TEST_F(FileSafety, TwoRunsRacingForANewFile) {
    // The other run creates and holds the file between this run's look and its creation.
    std::optional<RecordFile> first;
    FileServices second =
        testing::looked_before(dir.path(), [&] { first.emplace(files.open_record_file("config.tlv", 36)); });
    EXPECT_EQ(fault_of([&] { second.open_record_file("config.tlv", 36); }), 70);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->created());
    // The first run saves; nothing the second did removed its file.
    first->map_fields({{"all", 36}});
    first->set_field("all", record_bytes);
    first->write_record(1);
    first->close();
    EXPECT_EQ(dir.read("config.tlv"), record_bytes);

    // A name taken by another program that holds no lock is opened as the existing file.
    std::filesystem::remove(dir / "config.tlv");
    FileServices third = testing::looked_before(dir.path(), [&] { dir.write("config.tlv", "made first"); });
    RecordFile file = third.open_record_file("config.tlv", 36);
    EXPECT_FALSE(file.created());
    file.remove_created();
    EXPECT_EQ(dir.read("config.tlv"), "made first");
}

TEST_F(FileSafety, AWriteCutShortPutsTheOldBytesBack) {
    std::string old_bytes;
    for (int i = 0; i < 40; ++i) old_bytes += static_cast<char>('a' + i % 26);
    dir.write("config.tlv", old_bytes);
    // In a child, so that the limit and the ignored signal do not outlive the check.
    check_in_child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        RecordFile file = files.open_record_file("config.tlv", 36);
        file.map_fields({{"all", 36}});
        file.set_field("all", record_bytes);
        const rlimit limit{20, 20};  // the first 20 bytes go out, the rest cannot
        ::setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_EQ(fault_of([&] { file.write_record(1); }), 61);
        EXPECT_EQ(file.last_write(), RecordFile::WriteOutcome::put_back);
    });
    EXPECT_EQ(dir.read("config.tlv"), old_bytes);
}

// A command-line program guarded at its start, ended by a signal right after it created a
// file: the empty file goes; one it wrote, or one that was there before, stays.
TEST_F(FileSafety, TheCommandLineGuardRemovesAnUntouchedNewFileOnASignal) {
    struct Case {
        int signal_number;
        bool write_first;
    };
    for (const Case c : {Case{SIGTERM, false}, Case{SIGSEGV, false}, Case{SIGINT, true}}) {
        std::filesystem::remove(dir / "config.tlv");
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            guard_command_line_process();
            RecordFile file = files.open_record_file("config.tlv", 36);
            if (c.write_first) {
                file.map_fields({{"all", 36}});
                file.set_field("all", record_bytes);
                file.write_record(1);
            }
            ::raise(c.signal_number);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number) << c.signal_number;
        if (c.write_first) {
            EXPECT_EQ(dir.read("config.tlv"), record_bytes) << c.signal_number;
        } else {
            EXPECT_FALSE(dir.exists("config.tlv")) << c.signal_number;
        }
    }
}

// Every kind of file that is not a regular one, or a link of the user's own to one, is refused
// with 75 by each opening, and a FIFO's reader sees no opening: the name is looked at first.
TEST_F(FileSafety, WhatIsNotARegularFileIsRefusedWithoutBeingOpened) {
    ASSERT_EQ(::mkfifo((dir / "config.tlv").c_str(), 0666), 0);
    int seen[2];
    ASSERT_EQ(::pipe(seen), 0);
    std::fflush(nullptr);
    const pid_t reader = ::fork();
    if (reader == 0) {
        // Blocks until someone opens the FIFO for writing, then tells.
        const int fd = ::open((dir / "config.tlv").c_str(), O_RDONLY);
        [[maybe_unused]] auto told = ::write(seen[1], fd >= 0 ? "o" : "e", 1);
        ::_exit(0);
    }
    ::close(seen[1]);
    ::usleep(100'000);  // the reader waiting in its opening
    const auto refused_by_every_opening = [&](const std::string& what) {
        EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 75) << what;
        EXPECT_EQ(fault_of([&] { files.open_existing_record_file("config.tlv", 36); }), 75) << what;
        EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("config.tlv", 36); }), 75) << what;
    };
    refused_by_every_opening("a FIFO");
    pollfd told{seen[0], POLLIN, 0};
    EXPECT_EQ(::poll(&told, 1, 300), 0) << "the FIFO was opened";
    // Let the reader go.
    UniqueFd writer(::open((dir / "config.tlv").c_str(), O_WRONLY | O_NONBLOCK));
    ::waitpid(reader, nullptr, 0);
    ::close(seen[0]);
    std::filesystem::remove(dir / "config.tlv");

    // A socket, a link to a terminal, a device node.
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = (dir / "config.tlv").string();
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    refused_by_every_opening("a socket");
    std::filesystem::remove(dir / "config.tlv");
    std::filesystem::create_symlink("/dev/tty", dir / "config.tlv");
    refused_by_every_opening("a link to the terminal");
    std::filesystem::remove(dir / "config.tlv");
    if (::mknod((dir / "config.tlv").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        refused_by_every_opening("a character device");
        std::filesystem::remove(dir / "config.tlv");
    }
}

// A second hard link to another user's file is that user's file: refused as another user's
// symbolic link is; a file of the user's own with two names is no one else's.
TEST_F(FileSafety, AHardLinkToAnotherUsersFileIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's file is made by root for nobody";
    elsewhere.write("private", decoy_bytes);
    ASSERT_EQ(::chown((elsewhere / "private").c_str(), testing::nobody, testing::nobody), 0);
    ASSERT_EQ(::chmod((elsewhere / "private").c_str(), 0600), 0);
    // Made by the file's owner, as protected hard links allow.
    check_as_unprivileged_user(
        [&] { ASSERT_EQ(::link((elsewhere / "private").c_str(), (dir / "config.tlv").c_str()), 0); });
    EXPECT_EQ(save(record_bytes), 75);
    EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("config.tlv", 36); }), 75);
    EXPECT_EQ(fault_of([&] { files.open_existing_record_file("config.tlv", 36); }), 75);
    EXPECT_EQ(elsewhere.read("private"), decoy_bytes);

    std::filesystem::remove(dir / "config.tlv");
    elsewhere.write("own", std::string(36, 'o'));
    std::filesystem::create_hard_link(elsewhere / "own", dir / "config.tlv");
    EXPECT_EQ(save(record_bytes), 0);
    EXPECT_EQ(elsewhere.read("own"), record_bytes);
}

// Below a path longer than the system takes whole, the file is created, saved, removed and
// made whole by its folder, whether the folder is the current one or named by that long path.
TEST_F(FileSafety, AFolderBelowAPathLongerThanPathMaxChangesNothing) {
    const std::string part(200, 'd');
    std::filesystem::path deep = dir.path();
    UniqueFd at(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY));
    for (int level = 0; level < 25; ++level) {
        ASSERT_EQ(::mkdirat(at.get(), part.c_str(), 0777), 0);
        at = UniqueFd(::openat(at.get(), part.c_str(), O_RDONLY | O_DIRECTORY));
        ASSERT_TRUE(at);
        deep /= part;
    }
    ASSERT_GT(deep.native().size(), static_cast<std::size_t>(PATH_MAX));
    for (const bool by_long_path : {false, true}) {
        check_in_child([&] {
            ASSERT_EQ(::fchdir(at.get()), 0);
            const FileServices here{by_long_path ? deep : std::filesystem::path(".")};
            RecordFile file = here.open_record_file("config.tlv", 36);
            EXPECT_TRUE(file.created());
            file.map_fields({{"all", 36}});
            file.set_field("all", record_bytes);
            EXPECT_EQ(fault_of([&] { file.write_record(1); }), 0);
            file.close();
            RecordFile dropped = here.open_record_file("other.tlv", 36);
            dropped.close();
            EXPECT_EQ(fault_of([&] { dropped.remove_created(); }), 0);
            EXPECT_TRUE(here.create_with_record("made.tlv", record_bytes).made);
            EXPECT_EQ(TempDir::read_file("config.tlv"), record_bytes);
            EXPECT_EQ(TempDir::read_file("made.tlv"), record_bytes);
            EXPECT_FALSE(std::filesystem::exists("other.tlv"));
        });
        ::unlinkat(at.get(), "config.tlv", 0);
        ::unlinkat(at.get(), "made.tlv", 0);
    }
    testing::remove_by_parts(AT_FDCWD, (dir / part).c_str());
}

// From an exclusive creation to the crash cleanup's knowing of the file, an ending signal
// waits: it arrives, and ends the run, only once the scope is left.
TEST(EndingSignals, WaitWhileBlockedAndArriveAfter) {
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        int told[2];
        ASSERT_EQ(::pipe(told), 0);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            testing::default_ending_signals();
            {
                const EndingSignalsBlocked blocked;
                ::raise(signal_number);
                [[maybe_unused]] auto ignored = ::write(told[1], "b", 1);  // still here while blocked
            }
            [[maybe_unused]] auto ignored = ::write(told[1], "a", 1);  // never: the signal ended it
            ::_exit(0);
        }
        ::close(told[1]);
        int status = 0;
        ::waitpid(child, &status, 0);
        char bytes[4] = {};
        const ssize_t n = ::read(told[0], bytes, sizeof bytes);
        ::close(told[0]);
        EXPECT_EQ(std::string(bytes, n > 0 ? static_cast<std::size_t>(n) : 0), "b") << signal_number;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    }
}

}  // namespace
}  // namespace tlv
