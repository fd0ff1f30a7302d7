// A tiny file system of its own under a temporary directory, to be filled up so that a write
// finds no free space. Mounting needs root; elsewhere the tests skip with the reason. The mount
// is made in a mount namespace of the test's own process, private to it, and detached when the
// fixture ends: whichever way the test ends, even by a crash, no mount outlives it.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"
#include "system/posix/unique_fd.hpp"

namespace tlv::testing {

// A mount of a 64 KiB tmpfs over a folder, undone (detached, so that a descriptor still open
// on it cannot keep it) when the object ends; a failure to undo it fails the test.
class SmallMount {
public:
    explicit SmallMount(const std::filesystem::path& folder) : folder_(folder) {}
    SmallMount(const SmallMount&) = delete;
    SmallMount& operator=(const SmallMount&) = delete;
    ~SmallMount() {
        if (mounted_ && ::umount2(folder_.c_str(), MNT_DETACH) != 0) {
            ADD_FAILURE() << "cannot unmount " << folder_ << ": " << std::strerror(errno);
        }
    }

    // Empty when mounted; otherwise why not.
    std::string mount() {
        if (::geteuid() != 0) return "mounting a small file system needs root";
        // The process's own mount table, no mount of it seen outside (nor one from outside in).
        if (::unshare(CLONE_NEWNS) != 0) return std::string("cannot make a mount namespace: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::string("cannot make the mounts private: ") + std::strerror(errno);
        }
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") != 0) {
            return std::string("cannot mount a small file system: ") + std::strerror(errno);
        }
        mounted_ = true;
        return {};
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

class FullDevice : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string problem = device.mount(); !problem.empty()) GTEST_SKIP() << problem;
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
    // After dir, so that it is undone first, and after whatever a derived fixture holds open.
    SmallMount device{dir.path()};
};

}  // namespace tlv::testing
