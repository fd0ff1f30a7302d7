// Record files on POSIX beyond what every system shares (the contract suite): the faults real
// conditions raise (rights, limits, a full disk, Linux error numbers) and the two locks.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/fault.hpp"
#include "support/child_checks.hpp"
#include "support/fault_of.hpp"
#include "support/full_device.hpp"
#include "support/locked_by_child.hpp"
#include "support/record_bytes.hpp"
#include "support/temp_dir.hpp"
#include "system/posix/file_faults.hpp"
#include "system/posix/unique_fd.hpp"
#include "system/record_file.hpp"

namespace tlv {
namespace {

using testing::TempDir;
using testing::fault_of;

// Real files are opened through FileServices under conditions a healthy system does not give, and
// each check compares the fault number raised, the bytes left on disk, or both. File size limits,
// ignored signals and dropped privileges stay inside a child process, and the parent reads the
// file back afterwards. The descriptor limit is lowered in the test process itself, so that test
// must restore it. In the fixture dir has to come before files, which is built from its path.
struct RecordFileTest : ::testing::Test {
    TempDir dir;
    FileServices files{dir.path()};
};

TEST_F(RecordFileTest, WriteChangesTheRecordOnlyInPlace) {
    const std::string stored = testing::byte_pattern(100);
    dir.write("config.tlv", stored);
    ::chmod((dir / "config.tlv").c_str(), 0640);
    struct stat before {};
    ::stat((dir / "config.tlv").c_str(), &before);

    RecordFile file = files.open_record_file("config.tlv", 36);
    file.map_fields({{"all", 36}});
    file.set_field("all", std::string(36, 'R'));
    file.write_record(1);
    file.close();

    EXPECT_EQ(dir.read("config.tlv"), std::string(36, 'R') + stored.substr(36));
    struct stat after {};
    ::stat((dir / "config.tlv").c_str(), &after);
    // An unchanged inode number shows that the bytes went into the existing file; saving to a new
    // file and renaming it over the old one would give another.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

TEST_F(RecordFileTest, ReadOnlyFileLoadsButRefusesTheWrite) {
    const std::string stored = testing::byte_pattern(36);
    dir.write("config.tlv", stored);
    ::chmod((dir / "config.tlv").c_str(), 0444);
    // Root passes the permission checks whatever the mode bits say, so the refusal shows only
    // under an ordinary user. Opening for editing still succeeds on a 0444 file; fault 75 comes at
    // the write.
    testing::check_as_unprivileged_user([&] {
        RecordFile file = files.open_record_file("config.tlv", 36);
        file.read_record(1);
        EXPECT_EQ(testing::whole_record(file), stored);
        file.map_fields({{"all", 36}});
        file.set_field("all", std::string(36, 'W'));
        EXPECT_EQ(fault_of([&] { file.write_record(1); }), 75);
    });
    EXPECT_EQ(dir.read("config.tlv"), stored);
}

TEST_F(RecordFileTest, ReadOnlyDirectoryRefusesTheCreation) {
    ::chmod(dir.path().c_str(), 0555);
    // Making a new name needs write permission on the directory itself, which 0555 denies.
    testing::check_as_unprivileged_user([&] { EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 75); });
    ::chmod(dir.path().c_str(), 0777);
    EXPECT_FALSE(dir.exists("config.tlv"));
}

TEST_F(RecordFileTest, FileLockedByAnotherOpenIsFault70) {
    dir.write("config.tlv", "held");
    UniqueFd other(::open((dir / "config.tlv").c_str(), O_RDONLY));
    // A flock lock belongs to the open file, not to the process, so a second open in this same
    // process already conflicts and no child is needed.
    ASSERT_EQ(::flock(other.get(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 70);
    other.reset();
    RecordFile file = files.open_record_file("config.tlv", 36);
    // While this run holds the file, a second editor is refused.
    EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 70);
}

// A lock from `start` over `length` bytes (0: to the end of the file, however long).
bool record_lock(int fd, short type, off_t start = 0, off_t length = 0) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return ::fcntl(fd, F_SETLK, &lock) == 0;
}

// Both kinds of lock count: a program that locks with fcntl or lockf keeps an editor out as
// one with flock does, and an editor's file cannot be locked either way by another.
TEST_F(RecordFileTest, RecordLocksAreTakenAndRespected) {
    dir.write("config.tlv", testing::byte_pattern(36));
    struct Holder {
        const char* what;
        int open_mode;
        std::function<bool(int)> lock;
    };
    const Holder holders[] = {
        {"lockf", O_RDWR, [](int fd) { return ::lockf(fd, F_TLOCK, 0) == 0; }},
        {"an fcntl write lock", O_RDWR, [](int fd) { return record_lock(fd, F_WRLCK); }},
        {"an fcntl read lock", O_RDONLY, [](int fd) { return record_lock(fd, F_RDLCK); }},
        // The record's first and last bytes alone: the editor's lock covers every byte of it.
        {"a write lock on the first byte", O_RDWR, [](int fd) { return record_lock(fd, F_WRLCK, 0, 1); }},
        {"a write lock on the last byte", O_RDWR, [](int fd) { return record_lock(fd, F_WRLCK, 35, 1); }},
        {"a read lock on the last byte", O_RDONLY, [](int fd) { return record_lock(fd, F_RDLCK, 35, 1); }},
    };
    for (const Holder& holder : holders) {
        const testing::LockedByChild other(dir / "config.tlv", holder.open_mode, holder.lock);
        ASSERT_TRUE(other.holding()) << holder.what;
        EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 70) << holder.what;
        EXPECT_EQ(fault_of([&] { files.open_existing_record_file("config.tlv", 36); }), 70) << holder.what;
        EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("config.tlv", 36).close(); }), 0)
            << "a reader takes no lock: " << holder.what;
    }
    RecordFile editor = files.open_record_file("config.tlv", 36);
    for (const Holder& holder : holders) {
        const testing::LockedByChild other(dir / "config.tlv", holder.open_mode, holder.lock);
        EXPECT_FALSE(other.holding()) << holder.what << " while the editor holds the file";
    }
    const testing::LockedByChild flocker(dir / "config.tlv", O_RDONLY, [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; });
    EXPECT_FALSE(flocker.holding());
    EXPECT_EQ(dir.read("config.tlv"), testing::byte_pattern(36));
}

TEST_F(RecordFileTest, TooManyOpenFilesIsFault67) {
    dir.write("config.tlv", "");
    rlimit old {};
    ::getrlimit(RLIMIT_NOFILE, &old);
    std::vector<UniqueFd> hog;
    rlimit low = old;
    // Only the soft limit goes down, so putting the old value back needs no privilege.
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    // Takes every descriptor still free under the limit; the first open that fails ends the loop.
    for (;;) {
        UniqueFd fd(::open("/dev/null", O_RDONLY));
        if (!fd) break;
        hog.push_back(std::move(fd));
    }
    // The code is kept and checked only after the descriptors are freed and the limit is restored.
    const int code = fault_of([&] { files.open_record_file("config.tlv", 36); });
    hog.clear();
    ::setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(code, 67);
}

TEST_F(RecordFileTest, FileSizeLimitIsFault61AndLeavesTheFileAsItWas) {
    // In a child, so that the limit and the ignored signal do not outlive the check.
    testing::check_as_unprivileged_user([&] {
        // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG, which
        // maps to 61.
        std::signal(SIGXFSZ, SIG_IGN);
        RecordFile file = files.open_record_file("config.tlv", 36);
        // The limit falls inside the 36-byte record, so the first 20 bytes could still be written.
        // The empty file read back by the parent shows that none of them stay.
        const rlimit limit{20, 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_EQ(fault_of([&] { file.write_record(1); }), 61);
    });
    EXPECT_EQ(dir.read("config.tlv"), "");
}

// Only the named fields are written, each at its place: the bytes between them and after the
// record stay as the file holds them, though the record was never read.
TEST_F(RecordFileTest, WriteFieldsChangesThoseFieldsOnly) {
    const std::string stored = testing::byte_pattern(40);
    dir.write("config.tlv", stored);
    RecordFile file = files.open_record_file("config.tlv", 36);
    // The offsets follow from the widths: a is bytes 0 to 1, b 2 to 5, c 6 to 7 and rest 8 to 35.
    file.map_fields({{"a", 2}, {"b", 4}, {"c", 2}, {"rest", 28}});
    file.set_field("a", "XY");
    // Set in the buffer but not named in write_fields, so these question marks must not reach the
    // file.
    file.set_field("b", "????");
    file.set_field("c", "ZW");
    file.write_fields(1, {"a", "c"});
    EXPECT_EQ(file.last_write(), RecordFile::WriteOutcome::written);
    file.close();
    std::string expected = stored;
    expected.replace(0, 2, "XY");
    expected.replace(6, 2, "ZW");
    EXPECT_EQ(dir.read("config.tlv"), expected);
}

// A later field that cannot be written takes back the earlier one: the file is as it was.
TEST_F(RecordFileTest, WriteFieldsFailingPartWayPutsBackWhatItWrote) {
    const std::string stored = testing::byte_pattern(4);
    dir.write("config.tlv", stored);
    testing::check_in_child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        RecordFile file = files.open_record_file("config.tlv", 36);
        // near takes bytes 0 to 1 and far bytes 30 to 35. Under the limit of 8 the first write
        // fits and the second starts beyond it, so there is something to put back.
        file.map_fields({{"near", 2}, {"gap", 28}, {"far", 6}});
        file.set_field("near", "NN");
        file.set_field("far", "FFFFFF");
        const rlimit limit{8, 8};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_EQ(fault_of([&] { file.write_fields(1, {"near", "far"}); }), 61);
        EXPECT_EQ(file.last_write(), RecordFile::WriteOutcome::put_back);
    });
    EXPECT_EQ(dir.read("config.tlv"), stored);
}

using testing::FullDevice;

TEST_F(FullDevice, WriteRecordIsFault61AndTheFileStaysEmpty) {
    FileServices files{dir.path()};
    RecordFile file = files.open_record_file("config.tlv", 36);
    // Filled only after the opening, so that the fault comes from the write and not from creating
    // the file.
    fill_up();
    EXPECT_EQ(fault_of([&] { file.write_record(1); }), 61);
    file.close();
    EXPECT_EQ(dir.read("config.tlv"), "");
}

TEST(FileFaults, LinuxErrorsAsFaultNumbers) {
    // EAGAIN is what a refused non-blocking flock reports, hence 70 as for a file in use. ENOENT
    // gives 76 here, although opening a missing file for reading raises 53, so this table alone
    // does not decide that case.
    const std::pair<int, int> cases[] = {
        {ENOSPC, 61}, {EDQUOT, 61}, {EFBIG, 61}, {EMFILE, 67}, {ENFILE, 67}, {EROFS, 70},
        {ETXTBSY, 70}, {EAGAIN, 70}, {ENXIO, 71}, {ENODEV, 71}, {ENOMEDIUM, 71}, {EIO, 72},
        {EACCES, 75}, {EPERM, 75}, {EISDIR, 75}, {ENOTDIR, 76}, {ENAMETOOLONG, 76},
        {ELOOP, 76}, {ENOENT, 76}, {ENOMEM, 7}, {EINVAL, 57}, {EBADF, 57},
    };
    for (const auto& [error, code] : cases) EXPECT_EQ(fault_of_errno(error), code) << error;
}

}  // namespace
}  // namespace tlv
