// A copy of a preloaded shim at a path without blanks or colons, which LD_PRELOAD would split:
// its own folder under /tmp, removed with it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tlv::testing {

class ShimCopy {
public:
    // Copies the shim built at `built` under the name `name`.
    ShimCopy(const char* built, const char* name) {
        char folder[] = "/tmp/tlv-shim.XXXXXX";
        if (::mkdtemp(folder) == nullptr) std::abort();
        folder_ = folder;
        path_ = folder_ / name;
        std::filesystem::copy_file(built, path_);
    }
    ~ShimCopy() { std::filesystem::remove_all(folder_); }
    ShimCopy(const ShimCopy&) = delete;
    ShimCopy& operator=(const ShimCopy&) = delete;
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

}  // namespace tlv::testing
