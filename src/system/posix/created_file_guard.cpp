// The created-file record for the signal handlers: fixed storage, plain system calls,
// relative to a descriptor of the file's folder; its removal is the created-file cleanup of
// the ending-signal registry.
#include "system/posix/created_file_guard.hpp"
#include "system/cleanup_registry.hpp"
#include "system/posix/ending_signals.hpp"
#include "system/posix/native_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace tlv::created_file_guard {

namespace {

// A signal handler cannot reach an object, so the records are file-wide: the file this run
// created, and the private name a new file is made under.
struct Guard {
    int folder_fd = -1;  // the guard's own descriptor of the folder
    char name[256] = {};
    FileIdentity identity;
    volatile sig_atomic_t armed = 0;
};
Guard guard;
Guard private_guard;

// Whether the record could be kept: a name too long, or no descriptor, is not.
bool keep(Guard& record, int folder_fd, const char* name, const FileIdentity& identity) noexcept {
    record.armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);  // disarmed before the record changes
    const std::size_t length = std::strlen(name);
    if (length >= sizeof record.name) return false;  // too long to keep: nothing is removed on a crash
    if (record.folder_fd >= 0) ::close(record.folder_fd);
    record.folder_fd = ::fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
    if (record.folder_fd < 0) return false;
    std::memcpy(record.name, name, length + 1);
    record.identity = identity;
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the record whole before it is armed
    record.armed = 1;
    return true;
}

}  // namespace

bool remove_if_same(int folder_fd, const char* name, const FileIdentity& identity, bool only_when_empty) noexcept {
    struct stat status {};
    if (::fstatat(folder_fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) return false;
    if (!(native_io::identity_of(status) == identity)) return false;
    if (only_when_empty && status.st_size != 0) return false;
    return ::unlinkat(folder_fd, name, 0) == 0;
}

namespace {

void arm_record(Guard& record, cleanups::Cleanup slot, cleanups::CleanupFunction removal, int folder_fd, const char* name,
                const FileIdentity& identity) noexcept {
    if (keep(record, folder_fd, name, identity)) cleanups::register_cleanup(slot, removal);
}

void remove_record(Guard& record, bool only_when_empty) noexcept {
    if (!record.armed) return;
    record.armed = 0;
    remove_if_same(record.folder_fd, record.name, record.identity, only_when_empty);
}

}  // namespace

void arm(int folder_fd, const char* name, const FileIdentity& identity) noexcept {
    arm_record(guard, cleanups::Cleanup::created_file, remove_if_untouched, folder_fd, name, identity);
}

void disarm() noexcept { guard.armed = 0; }

void remove_if_untouched() noexcept { remove_record(guard, true); }

void arm_private_name(int folder_fd, const char* name, const FileIdentity& identity) noexcept {
    arm_record(private_guard, cleanups::Cleanup::private_file, remove_private_name, folder_fd, name, identity);
}

void disarm_private_name() noexcept { private_guard.armed = 0; }

void remove_private_name() noexcept { remove_record(private_guard, false); }

}  // namespace tlv::created_file_guard
