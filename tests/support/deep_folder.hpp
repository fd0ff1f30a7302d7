// A folder below a path longer than the system takes whole (PATH_MAX): made a level at a
// time relative to its parent, its files written and read through its descriptor, and the
// whole tree removed the same way.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "system/posix/unique_fd.hpp"

namespace tlv::testing {

// Removes a tree too deep for one path, a level at a time relative to its parent.
inline void remove_by_parts(int parent, const char* name) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) {
        if (DIR* entries = ::fdopendir(::dup(fd))) {
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(entries)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.emplace_back(entry->d_name);
            }
            ::closedir(entries);
            for (const std::string& child : names) {
                if (::unlinkat(fd, child.c_str(), 0) != 0) remove_by_parts(fd, child.c_str());
            }
        }
        ::close(fd);
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

class DeepFolder {
public:
    // `levels` folders of 200 letters each below `base`.
    explicit DeepFolder(const std::filesystem::path& base, int levels = 25) : base_(base), path_(base) {
        at_ = UniqueFd(::open(base.c_str(), O_RDONLY | O_DIRECTORY));
        for (int level = 0; level < levels && at_; ++level) {
            if (::mkdirat(at_.get(), part_.c_str(), 0777) != 0) at_ = UniqueFd();
            if (at_) at_ = UniqueFd(::openat(at_.get(), part_.c_str(), O_RDONLY | O_DIRECTORY));
            path_ /= part_;
        }
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;
    ~DeepFolder() { remove_by_parts(AT_FDCWD, (base_ / part_).c_str()); }

    bool made() const { return static_cast<bool>(at_); }
    // The deepest folder's whole path, too long for the system to take.
    const std::filesystem::path& path() const { return path_; }
    int fd() const { return at_.get(); }

    void write(const std::string& name, const std::string& bytes) const {
        const UniqueFd file(::openat(at_.get(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
        if (file) {
            [[maybe_unused]] auto ignored = ::write(file.get(), bytes.data(), bytes.size());
        }
    }
    std::string read(const std::string& name) const {
        const UniqueFd file(::openat(at_.get(), name.c_str(), O_RDONLY));
        std::string bytes;
        char buffer[256];
        ssize_t got = 0;
        while (file && (got = ::read(file.get(), buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
        return bytes;
    }

private:
    const std::string part_ = std::string(200, 'd');
    std::filesystem::path base_;
    std::filesystem::path path_;
    UniqueFd at_;
};

}  // namespace tlv::testing
