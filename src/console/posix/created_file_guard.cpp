// The created-file record for the signal handlers: fixed storage, plain system calls,
// relative to a descriptor of the file's folder; its removal is the created-file cleanup of
// the ending-signal registry.
#include "console/posix/created_file_guard.hpp"
#include "console/posix/ending_signals.hpp"
#include "console/posix/native_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace tlv::created_file_guard {

namespace {

// A signal handler cannot reach an object, so the one record is file-wide.
struct Guard {
    int folder_fd = -1;  // the guard's own descriptor of the folder
    char name[256] = {};
    FileIdentity identity;
    volatile sig_atomic_t armed = 0;
};
Guard guard;

}  // namespace

bool remove_if_same(int folder_fd, const char* name, const FileIdentity& identity, bool only_when_empty) noexcept {
    struct stat status {};
    if (::fstatat(folder_fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) return false;
    if (!(native_io::identity_of(status) == identity)) return false;
    if (only_when_empty && status.st_size != 0) return false;
    return ::unlinkat(folder_fd, name, 0) == 0;
}

void arm(int folder_fd, const char* name, const FileIdentity& identity) noexcept {
    guard.armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);  // disarmed before the record changes
    const std::size_t length = std::strlen(name);
    if (length >= sizeof guard.name) return;  // too long to keep: nothing is removed on a crash
    if (guard.folder_fd >= 0) ::close(guard.folder_fd);
    guard.folder_fd = ::fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
    if (guard.folder_fd < 0) return;
    std::memcpy(guard.name, name, length + 1);
    guard.identity = identity;
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the record whole before it is armed
    guard.armed = 1;
    ending_signals::register_cleanup(ending_signals::Cleanup::created_file, remove_if_untouched);
}

void disarm() noexcept { guard.armed = 0; }

void remove_if_untouched() noexcept {
    if (!guard.armed) return;
    guard.armed = 0;
    remove_if_same(guard.folder_fd, guard.name, guard.identity, true);
}

}  // namespace tlv::created_file_guard
