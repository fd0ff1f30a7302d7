// A tiny file system of its own under a temporary directory, to be filled up so that a write
// finds no free space. Mounting needs root; elsewhere the tests skip with a message.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "console/unique_fd.hpp"
#include "support/temp_dir.hpp"

namespace tlv::testing {

class FullDevice : public ::testing::Test {
protected:
    void SetUp() override {
        if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "mounting a small file system needs root: " << std::strerror(errno);
        }
        mounted = true;
    }
    void TearDown() override {
        if (mounted) ::umount(dir.path().c_str());
    }
    // Takes every free block.
    void fill_up() const {
        UniqueFd filler(::open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0644));
        const std::string block(4096, 'f');
        while (::write(filler.get(), block.data(), block.size()) > 0) {
        }
    }
    void make_room() const { std::filesystem::remove(dir / "filler"); }

    TempDir dir;
    bool mounted = false;
};

}  // namespace tlv::testing
