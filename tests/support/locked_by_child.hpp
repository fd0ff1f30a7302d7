// Another process that opens a file and locks it as it is told, holding the lock for as long
// as the object lives.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace tlv::testing {

class LockedByChild {
public:
    // `lock` takes the child's descriptor and says whether the lock was taken.
    LockedByChild(const std::filesystem::path& file, int open_mode, const std::function<bool(int)>& lock) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        std::fflush(nullptr);
        child_ = ::fork();
        if (child_ == 0) {
            const int fd = ::open(file.c_str(), open_mode);
            const char verdict = fd >= 0 && lock(fd) ? 'y' : 'n';
            [[maybe_unused]] auto ignored = ::write(ready[1], &verdict, 1);
            ::pause();
            ::_exit(0);
        }
        char verdict = 'n';
        holding_ = ::read(ready[0], &verdict, 1) == 1 && verdict == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~LockedByChild() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    LockedByChild(const LockedByChild&) = delete;
    LockedByChild& operator=(const LockedByChild&) = delete;
    bool holding() const { return holding_; }

private:
    pid_t child_ = -1;
    bool holding_ = false;
};

}  // namespace tlv::testing
