// A file system that draws no generations (tmpfs) is asked once, not for every folder and
// file below: what is learnt is passed on from folder to folder, but only for that device. A
// folder of another file system reached from it (through a link) still gives its generation.
#include <gtest/gtest.h>
#include <sys/statfs.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.hpp"
#include "system/record_file.hpp"

namespace tlv {
namespace {

constexpr long tmpfs_magic = 0x01021994;
constexpr long ext4_magic = 0xEF53;

long file_system_of(const std::filesystem::path& path) {
    struct statfs facts {};
    return ::statfs(path.c_str(), &facts) == 0 ? static_cast<long>(facts.f_type) : 0;
}

TEST(FileGeneration, LearntForOneDeviceAndAskedAgainOnAnother) {
    const std::filesystem::path shm = "/dev/shm";
    testing::TempDir disk;
    if (file_system_of(shm) != tmpfs_magic || file_system_of(disk.path()) != ext4_magic) {
        GTEST_SKIP() << "needs /dev/shm on tmpfs and the temporary folder on ext4";
    }
    const std::filesystem::path memory = shm / ("tlvtest.generation." + std::to_string(::getpid()));
    std::filesystem::create_directories(memory / "below");
    std::filesystem::create_directory(disk / "on_disk");
    std::filesystem::create_directory_symlink(disk / "on_disk", memory / "to_disk");
    const FileServices top(memory);
    EXPECT_EQ(top.folder_identity().generation, 0u) << "tmpfs gave a generation";
    EXPECT_EQ(top.folder_below("below").folder_identity().generation, 0u);
    const FileServices on_disk = top.folder_through_link("to_disk");
    const ExactIdentity there = on_disk.folder_identity();
    std::error_code ignored;
    std::filesystem::remove_all(memory, ignored);
    EXPECT_NE(there.generation, 0u) << "the folder on ext4, reached from tmpfs, was not asked its generation";
}

}  // namespace
}  // namespace tlv
