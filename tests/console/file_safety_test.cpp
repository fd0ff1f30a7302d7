// The file services open only the file the user meant: links, devices, races, replaced names,
// torn writes. Each condition is made real in a temporary directory, and the bytes of every
// file involved are checked afterwards.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <optional>
#include <fcntl.h>
#include <unistd.h>

#include "console/process_guard.hpp"
#include "console/record_file.hpp"
#include "console/unique_fd.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace tlv {
namespace {

using testing::TempDir;
using testing::as_unprivileged_user;
using testing::fault_of;
using testing::in_child_process;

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
        ASSERT_TRUE(as_unprivileged_user([&] { return ::symlink(target.c_str(), (dir / name).c_str()) == 0; }));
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
    EXPECT_TRUE(as_unprivileged_user([&] {
        ::alarm(5);  // an opening that blocks ends the child, and the check fails
        return fault_of([&] { files.open_record_file("config.tlv", 36); }) == 75;
    }));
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
    EXPECT_EQ(fault_of([&] { file.remove_created(false, false); }), 53);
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
    ASSERT_TRUE(as_unprivileged_user([&] {
        return ::close(::open((dir / "CONFIG.TLV").c_str(), O_WRONLY | O_CREAT, 0644)) == 0 &&
               ::close(::open((dir / "Config.Tlv").c_str(), O_WRONLY | O_CREAT, 0644)) == 0;
    }));
    dir.write("CONFIG.TLV", "upper");
    dir.write("Config.Tlv", "mixed");
    file.close();
    file.remove_created(false, false);
    EXPECT_FALSE(dir.exists("config.tlv"));
    EXPECT_EQ(dir.read("CONFIG.TLV"), "upper");
    EXPECT_EQ(dir.read("Config.Tlv"), "mixed");
}

TEST_F(FileSafety, AnExistingFileIsNeverRemovedAsNew) {
    dir.write("config.tlv", "kept");
    RecordFile file = files.open_record_file("config.tlv", 36);
    ASSERT_FALSE(file.created());
    file.close();
    file.remove_created(false, false);
    EXPECT_EQ(dir.read("config.tlv"), "kept");
}

TEST_F(FileSafety, AWrittenNewFileIsKeptWhenTheRunIsAbandoned) {
    RecordFile file = files.open_record_file("config.tlv", 36);
    file.map_fields({{"all", 36}});
    file.set_field("all", record_bytes);
    file.write_record(1);
    file.close();
    file.remove_created(true, true);
    EXPECT_EQ(dir.read("config.tlv"), record_bytes);
}

TEST_F(FileSafety, TwoRunsRacingForANewFile) {
    // The other run creates and holds the file between this run's look and its creation.
    std::optional<RecordFile> first;
    FileServices second{dir.path()};
    second.before_create = [&] { first.emplace(files.open_record_file("config.tlv", 36)); };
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
    FileServices third{dir.path()};
    third.before_create = [&] { dir.write("config.tlv", "made first"); };
    RecordFile file = third.open_record_file("config.tlv", 36);
    EXPECT_FALSE(file.created());
    file.remove_created(false, false);
    EXPECT_EQ(dir.read("config.tlv"), "made first");
}

TEST_F(FileSafety, AWriteCutShortPutsTheOldBytesBack) {
    std::string old_bytes;
    for (int i = 0; i < 40; ++i) old_bytes += static_cast<char>('a' + i % 26);
    dir.write("config.tlv", old_bytes);
    // In a child, so that the limit and the ignored signal do not outlive the check.
    EXPECT_TRUE(in_child_process([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        RecordFile file = files.open_record_file("config.tlv", 36);
        file.map_fields({{"all", 36}});
        file.set_field("all", record_bytes);
        const rlimit limit{20, 20};  // the first 20 bytes go out, the rest cannot
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return fault_of([&] { file.write_record(1); }) == 61 &&
               file.last_write() == RecordFile::WriteOutcome::put_back;
    }));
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

}  // namespace
}  // namespace tlv
