// A temporary directory for tests of real files, removed with everything in it.
#pragma once

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace tlv::testing {

class TempDir {
public:
    TempDir() {
#if defined(_WIN32)
        std::random_device random;
        for (int attempt = 0;; ++attempt) {
            if (attempt == 100) std::abort();
            path_ = std::filesystem::temp_directory_path() / ("tlvtest." + std::to_string(random()));
            if (std::filesystem::create_directory(path_)) break;
        }
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "tlvtest.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        // Open to everyone, so that checks run as an unprivileged user can work in it.
        ::chmod(path_.c_str(), 0777);
#endif
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        open_up(path_);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return read_file(path_ / name); }
    static std::string read_file(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    // Gives the owner back every folder below that a test shut (mode 000, no search), so that
    // an ordinary user, whom the bits bind, can remove them.
    static void open_up(const std::filesystem::path& folder) {
        std::error_code ignored;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        for (std::filesystem::directory_iterator entry(folder, ignored), end; !ignored && entry != end;
             entry.increment(ignored)) {
            if (entry->is_directory(ignored) && !entry->is_symlink(ignored)) open_up(entry->path());
        }
    }

    std::filesystem::path path_;
};

}  // namespace tlv::testing
