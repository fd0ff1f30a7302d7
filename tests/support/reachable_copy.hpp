// A copy of a built program where the user "nobody" can start it: the build may lie under a
// directory only its owner may enter (a home directory of mode 700), and a test that runs the
// program as another user must not fail there for a reason it never names.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/child_process.hpp"

namespace tlv::testing {

class ReachableCopy {
public:
    // Copies the program into a fresh directory of mode 755 in the temporary directory; when
    // the tests run as root, checks that nobody may run the copy, and says why not otherwise.
    explicit ReachableCopy(const std::filesystem::path& program) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tlvprogram.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            problem_ = "cannot make a directory for a copy of " + program.string() + ": " + std::strerror(errno);
            return;
        }
        directory_ = pattern;
        path_ = directory_ / program.filename();
        std::error_code error;
        std::filesystem::copy_file(program, path_, error);
        if (error || ::chmod(directory_.c_str(), 0755) != 0 || ::chmod(path_.c_str(), 0755) != 0) {
            problem_ = "cannot copy " + program.string() + " to " + path_.string() + ": " + error.message();
            return;
        }
        if (::geteuid() == 0) check_nobody_may_run();
    }
    ReachableCopy(const ReachableCopy&) = delete;
    ReachableCopy& operator=(const ReachableCopy&) = delete;
    ~ReachableCopy() {
        std::error_code ignored;
        if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    // Empty when the copy is there to be run; otherwise why it cannot be.
    const std::string& problem() const { return problem_; }

private:
    void check_nobody_may_run() {
        int verdict[2];
        if (::pipe(verdict) != 0) return;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(verdict[0]);
            int error = 0;
            if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
                error = errno;
            } else if (::access(path_.c_str(), X_OK) != 0) {
                error = errno;
            }
            (void)!::write(verdict[1], &error, sizeof error);
            ::_exit(0);
        }
        ::close(verdict[1]);
        int error = 0;
        const bool told = ::read(verdict[0], &error, sizeof error) == static_cast<ssize_t>(sizeof error);
        ::close(verdict[0]);
        ::waitpid(child, nullptr, 0);
        if (!told) {
            problem_ = "cannot check whether the user nobody may run " + path_.string();
        } else if (error != 0) {
            problem_ = "the user nobody may not run " + path_.string() + " (" + std::strerror(error) +
                       "): the temporary directory must be one every user may enter (set TMPDIR to /tmp)";
        }
    }

    std::filesystem::path directory_;
    std::filesystem::path path_;
    std::string problem_;
};

}  // namespace tlv::testing
