// Record files on real files in a temporary directory, and the faults real conditions raise.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <vector>

#include "console/fault.hpp"
#include "console/posix/file_faults.hpp"
#include "console/record_file.hpp"
#include "console/unique_fd.hpp"
#include "support/child_process.hpp"
#include "support/full_device.hpp"
#include "support/temp_dir.hpp"

namespace tlv {
namespace {

using testing::TempDir;
using testing::fault_of;

// Each byte is the low eight bits of i * 7 + 1: 1, 8, 15 and so on. No value repeats within 256
// bytes, so a shifted or lost byte shows in a comparison. The first zero comes at i = 73 (73 * 7 +
// 1 = 512), so the patterns of up to 40 bytes used below cannot be mistaken for zero fill.
std::string bytes_with_pattern(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>(i * 7 + 1);
    return bytes;
}

// The record read last, through one field over all of it.
std::string whole_record(RecordFile& file) {
    // Needs a file opened with records of at least 36 bytes, since a map wider than the record
    // raises fault 5. It reads nothing itself: call read_record first.
    file.map_fields({{"all", 36}});
    return file.field("all");
}

// Each test runs on its own fixture object. A test plants and inspects files through dir, behind
// the back of the code under test, and drives that code through files. Faults are caught by
// fault_of, which gives their number, or 0 if none was raised. The order of the members matters:
// files is built from dir.path(), so dir must come first.
struct RecordFileTest : ::testing::Test {
    TempDir dir;
    FileServices files{dir.path()};
};

TEST_F(RecordFileTest, MissingFileIsCreatedEmptyAndReadsAsZeros) {
    // An empty name means no match. When there is a match, the name comes back as the directory
    // spells it.
    EXPECT_EQ(files.find_file("config.tlv"), "");
    RecordFile file = files.open_record_file("config.tlv", 36);
    EXPECT_TRUE(file.created());
    file.read_record(1);
    EXPECT_EQ(whole_record(file), std::string(36, '\0'));
    file.close();
    EXPECT_EQ(dir.read("config.tlv").size(), 0u) << "reading never lengthens the file";
}

TEST_F(RecordFileTest, ShortFileReadsZerosFromItsEnd) {
    // 21 stored bytes and 15 zeros make up the 36-byte record. The zeros exist only in the buffer,
    // as the last check shows.
    const std::string stored = bytes_with_pattern(21);
    dir.write("config.tlv", stored);
    RecordFile file = files.open_record_file("config.tlv", 36);
    EXPECT_FALSE(file.created());
    file.read_record(1);
    EXPECT_EQ(whole_record(file), stored + std::string(15, '\0'));
    file.close();
    EXPECT_EQ(dir.read("config.tlv"), stored);
}

TEST_F(RecordFileTest, WriteChangesTheRecordOnlyInPlace) {
    // Longer than one record on purpose: bytes 36 to 99 must survive the write, so a truncated
    // file would be noticed.
    const std::string stored = bytes_with_pattern(100);
    dir.write("config.tlv", stored);
    ::chmod((dir / "config.tlv").c_str(), 0640);
    struct stat before {};
    ::stat((dir / "config.tlv").c_str(), &before);

    RecordFile file = files.open_record_file("config.tlv", 36);
    file.map_fields({{"all", 36}});
    // The field covers the whole record, so the outcome does not depend on the record having been
    // read first.
    file.set_field("all", std::string(36, 'R'));
    file.write_record(1);
    file.close();

    EXPECT_EQ(dir.read("config.tlv"), std::string(36, 'R') + stored.substr(36));
    struct stat after {};
    ::stat((dir / "config.tlv").c_str(), &after);
    // The same inode shows that the file was written in place. A new file renamed over the old one
    // would have another inode and could lose the mode, which is 0640 here.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

TEST_F(RecordFileTest, WriteExtendsAnEmptyFile) {
    RecordFile file = files.open_record_file("config.tlv", 36);
    file.map_fields({{"a", 6}, {"b", 30}});
    file.set_field("a", "XY");
    file.write_record(1);
    file.close();
    // Text shorter than its field is padded with spaces, two characters to six here. The field
    // that was never set keeps the zeros of the fresh buffer, so 6 + 30 bytes are written.
    EXPECT_EQ(dir.read("config.tlv"), "XY    " + std::string(30, '\0'));
}

TEST_F(RecordFileTest, FieldsAreViewsOfTheBuffer) {
    dir.write("config.tlv", "ABCDEFGH");
    RecordFile file = files.open_record_file("config.tlv", 8);
    // Fields follow one another in the order given: head takes bytes 0 to 5, tail bytes 6 and 7.
    file.map_fields({{"head", 6}, {"tail", 2}});
    file.read_record(1);
    EXPECT_EQ(file.field("head"), "ABCDEF");
    EXPECT_EQ(file.field("tail"), "GH");
    file.set_field("head", "ab");
    EXPECT_EQ(file.field("head"), "ab    ");
    // Eight characters into a field of six: the last two are cut off and must not spill into tail,
    // which still reads GH.
    file.set_field("head", "12345678");
    EXPECT_EQ(file.field("head"), "123456");
    EXPECT_EQ(file.field("tail"), "GH");
    // An unknown name reads as empty text and raises no fault.
    EXPECT_EQ(file.field("nothing"), "");
    EXPECT_EQ(fault_of([&] { file.map_fields({{"too wide", 9}}); }), 5);
}

TEST_F(RecordFileTest, NamesMatchWithoutRegardToCaseRegularFilesOnly) {
    dir.write("CONFIG.TLV", "x");
    EXPECT_EQ(files.find_file("config.tlv"), "CONFIG.TLV");
    RecordFile file = files.open_record_file("config.tlv", 36);
    EXPECT_FALSE(file.created());
    file.close();
    // Tells something only on a file system that keeps letter cases apart, as Linux ones usually
    // do.
    EXPECT_FALSE(dir.exists("config.tlv")) << "no second file in another letter case";
}

TEST_F(RecordFileTest, ADirectoryNamedLikeTheFileDoesNotMatchAndCannotBeOpened) {
    std::filesystem::create_directory(dir / "config.tlv");
    EXPECT_EQ(files.find_file("config.tlv"), "");
    // The search passes over the directory, yet its name is taken, so no file can be made or
    // opened there.
    EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 75);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "config.tlv"));
}

TEST_F(RecordFileTest, ReadOnlyFileLoadsButRefusesTheWrite) {
    const std::string stored = bytes_with_pattern(36);
    dir.write("config.tlv", stored);
    ::chmod((dir / "config.tlv").c_str(), 0444);
    // Root would ignore the mode bits, so the body runs without privileges. It hands back a bool
    // because an expectation that fails in a child process is not counted in this one.
    const bool as_expected = testing::as_unprivileged_user([&] {
        RecordFile file = files.open_record_file("config.tlv", 36);
        file.read_record(1);
        if (whole_record(file) != stored) return false;
        file.map_fields({{"all", 36}});
        file.set_field("all", std::string(36, 'W'));
        // Opening and reading have worked by now; the missing write permission surfaces only at
        // the write.
        return fault_of([&] { file.write_record(1); }) == 75;
    });
    EXPECT_TRUE(as_expected);
    EXPECT_EQ(dir.read("config.tlv"), stored);
}

TEST_F(RecordFileTest, ReadOnlyDirectoryRefusesTheCreation) {
    ::chmod(dir.path().c_str(), 0555);
    // With mode 0555 the directory can be listed and entered but gets no new entries, so creating
    // the file is refused with fault 75.
    const bool as_expected = testing::as_unprivileged_user(
        [&] { return fault_of([&] { files.open_record_file("config.tlv", 36); }) == 75; });
    ::chmod(dir.path().c_str(), 0777);
    EXPECT_TRUE(as_expected);
    EXPECT_FALSE(dir.exists("config.tlv"));
}

TEST_F(RecordFileTest, FileLockedByAnotherOpenIsFault70) {
    dir.write("config.tlv", "held");
    UniqueFd other(::open((dir / "config.tlv").c_str(), O_RDONLY));
    // A flock belongs to the open file, not to the process, so two opens within this one process
    // conflict as two programs would. LOCK_NB makes a failure show at once instead of hanging the
    // test.
    ASSERT_EQ(::flock(other.get(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 70);
    other.reset();
    RecordFile file = files.open_record_file("config.tlv", 36);
    // While this run holds the file, a second editor is refused.
    EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36); }), 70);
}

TEST_F(RecordFileTest, OpeningForReadingTakesNoLockCreatesNothingAndWritesNothing) {
    EXPECT_EQ(fault_of([&] { files.open_record_file_for_reading("config.tlv", 36); }), 53);
    EXPECT_FALSE(dir.exists("config.tlv"));

    const std::string stored = bytes_with_pattern(21);
    dir.write("CONFIG.TLV", stored);
    {
        // The editor keeps its lock to the end of the block, so the reader gets through only
        // because it asks for none.
        RecordFile editor = files.open_record_file("config.tlv", 36);
        RecordFile reader = files.open_record_file_for_reading("config.tlv", 36);
        reader.read_record(1);
        EXPECT_EQ(whole_record(reader), stored + std::string(15, '\0'));
        // The size is that of the file, 21, not the 36 bytes to which the record is filled up.
        EXPECT_EQ(reader.file_size(), 21);
        EXPECT_EQ(fault_of([&] { reader.write_record(1); }), 75);
    }
    RecordFile reader = files.open_record_file_for_reading("config.tlv", 36);
    EXPECT_EQ(fault_of([&] { files.open_record_file("config.tlv", 36).close(); }), 0)
        << "the reader holds no lock";
    EXPECT_EQ(dir.read("CONFIG.TLV"), stored);
}

TEST_F(RecordFileTest, TooManyOpenFilesIsFault67) {
    dir.write("config.tlv", "");
    rlimit old {};
    ::getrlimit(RLIMIT_NOFILE, &old);
    std::vector<UniqueFd> hog;
    rlimit low = old;
    // Only the soft limit is lowered. An unprivileged process cannot raise a lowered hard limit
    // again, and the old limits have to be restored below.
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    for (;;) {
        UniqueFd fd(::open("/dev/null", O_RDONLY));
        // The first open that fails means no descriptor is left under the limit.
        if (!fd) break;
        hog.push_back(std::move(fd));
    }
    // The code is kept and checked only after the descriptors are freed and the limit is restored,
    // so a failed check cannot leave later tests short of descriptors.
    const int code = fault_of([&] { files.open_record_file("config.tlv", 36); });
    hog.clear();
    ::setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(code, 67);
}

TEST_F(RecordFileTest, PathThroughAFileIsFault76) {
    dir.write("plain", "");
    // Building the services on a bad path raises nothing here; the fault comes with the first use.
    FileServices through_file{dir / "plain"};
    EXPECT_EQ(fault_of([&] { through_file.find_file("config.tlv"); }), 76);
    FileServices missing{dir / "no-such-directory"};
    EXPECT_EQ(fault_of([&] { missing.open_record_file("config.tlv", 36); }), 76);
}

TEST_F(RecordFileTest, FileSizeLimitIsFault61AndLeavesTheFileAsItWas) {
    // In a child, so that the limit and the ignored signal do not outlive the check.
    const bool as_expected = testing::as_unprivileged_user([&] {
        // Writing past the size limit sends SIGXFSZ, which by default ends the process. Once it is
        // ignored, the write fails with EFBIG instead, and that is fault 61.
        std::signal(SIGXFSZ, SIG_IGN);
        RecordFile file = files.open_record_file("config.tlv", 36);
        // 20 is less than the record's 36 bytes, so part of the record could still reach the file.
        // The empty file expected at the end means no such part may remain.
        const rlimit limit{20, 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return fault_of([&] { file.write_record(1); }) == 61;
    });
    EXPECT_TRUE(as_expected);
    EXPECT_EQ(dir.read("config.tlv"), "");
}

// Only the named fields are written, each at its place: the bytes between them and after the
// record stay as the file holds them, though the record was never read.
TEST_F(RecordFileTest, WriteFieldsChangesThoseFieldsOnly) {
    const std::string stored = bytes_with_pattern(40);
    dir.write("config.tlv", stored);
    RecordFile file = files.open_record_file("config.tlv", 36);
    // The fields start at bytes 0, 2, 6 and 8, and the file has four more bytes after the 36-byte
    // record.
    file.map_fields({{"a", 2}, {"b", 4}, {"c", 2}, {"rest", 28}});
    file.set_field("a", "XY");
    // Set in the buffer but not named in write_fields, so these characters must not reach the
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
    const std::string stored = bytes_with_pattern(4);
    dir.write("config.tlv", stored);
    const bool as_expected = testing::in_child_process([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        RecordFile file = files.open_record_file("config.tlv", 36);
        file.map_fields({{"near", 2}, {"gap", 28}, {"far", 6}});
        file.set_field("near", "NN");
        file.set_field("far", "FFFFFF");
        // near lies at bytes 0 and 1, within the limit of 8, while far starts at 2 + 28 = 30,
        // beyond it. So the first field is written and the second one fails, which forces the way
        // back.
        const rlimit limit{8, 8};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return fault_of([&] { file.write_fields(1, {"near", "far"}); }) == 61 &&
               file.last_write() == RecordFile::WriteOutcome::put_back;
    });
    EXPECT_TRUE(as_expected);
    EXPECT_EQ(dir.read("config.tlv"), stored);
}

using testing::FullDevice;

TEST_F(FullDevice, WriteRecordIsFault61AndTheFileStaysEmpty) {
    FileServices files{dir.path()};
    RecordFile file = files.open_record_file("config.tlv", 36);
    // Filled only after the open, so that creating the file still has room and the write alone
    // meets the full device.
    fill_up();
    EXPECT_EQ(fault_of([&] { file.write_record(1); }), 61);
    file.close();
    EXPECT_EQ(dir.read("config.tlv"), "");
}

TEST(FileFaults, LinuxErrorsAsFaultNumbers) {
    // The tests above rest on this grouping: a full device and a file size limit share 61, and
    // EAGAIN, which a refused non-blocking flock gives, is 70.
    const std::pair<int, int> cases[] = {
        {ENOSPC, 61}, {EDQUOT, 61}, {EFBIG, 61}, {EMFILE, 67}, {ENFILE, 67}, {EROFS, 70},
        {ETXTBSY, 70}, {EAGAIN, 70}, {ENXIO, 71}, {ENODEV, 71}, {ENOMEDIUM, 71}, {EIO, 72},
        {EACCES, 75}, {EPERM, 75}, {EISDIR, 75}, {ENOTDIR, 76}, {ENAMETOOLONG, 76},
        {ELOOP, 76}, {ENOENT, 76}, {EINVAL, 57}, {EBADF, 57},
    };
    for (const auto& [error, code] : cases) EXPECT_EQ(fault_of_errno(error), code) << error;
}

}  // namespace
}  // namespace tlv
