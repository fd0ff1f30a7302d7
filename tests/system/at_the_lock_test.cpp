// The editor's openings at the moment of their lock, made certain by this program's own flock,
// which the system layer's call reaches before the C library's: a file swapped for another
// under its name between the opening and the lock is fault 75, as a name swapped before the
// opening is, and nothing is read from the file that lost the name; a lock that fails on a
// file this opening made leaves no empty file behind.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sys/file.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "support/fault_of.hpp"
#include "support/record_bytes.hpp"
#include "support/temp_dir.hpp"
#include "system/record_file.hpp"

namespace {

// Run once, at the next flock of this process; false makes that flock fail with ENOLCK.
std::function<bool()> at_next_lock;

}  // namespace

extern "C" int flock(int fd, int operation) {
    if (at_next_lock) {
        const auto meanwhile = std::move(at_next_lock);
        at_next_lock = nullptr;
        if (!meanwhile()) {
            errno = ENOLCK;
            return -1;
        }
    }
    using Flock = int (*)(int, int);
    return reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"))(fd, operation);
}

namespace tlv {
namespace {

using testing::TempDir;

TEST(SwappedAtTheLock, TheOpeningIs75) {
    const std::function<RecordFile(const FileServices&)> openings[] = {
        [](const FileServices& files) { return files.open_record_file("config.tlv", 36); },
        [](const FileServices& files) { return files.open_existing_record_file("config.tlv", 36); },
    };
    for (const auto& open : openings) {
        TempDir dir;
        dir.write("config.tlv", testing::byte_pattern(36));
        const FileServices files{dir.path()};
        at_next_lock = [&] {
            std::filesystem::rename(dir / "config.tlv", dir / "moved.tlv");
            dir.write("config.tlv", std::string(36, 'S'));
            return true;
        };
        EXPECT_EQ(testing::fault_of([&] { open(files); }), 75);
        EXPECT_FALSE(at_next_lock) << "the lock was taken";
        EXPECT_EQ(dir.read("config.tlv"), std::string(36, 'S'));
        EXPECT_EQ(dir.read("moved.tlv"), testing::byte_pattern(36));
    }
}

TEST(LockFailing, OnAFileTheOpeningMadeLeavesNone) {
    TempDir dir;
    const FileServices files{dir.path()};
    at_next_lock = [] { return false; };
    EXPECT_NE(testing::fault_of([&] { files.open_record_file("config.tlv", 36); }), 0);
    EXPECT_FALSE(at_next_lock) << "the lock was tried";
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "the file made for the opening is gone";
}

}  // namespace
}  // namespace tlv
