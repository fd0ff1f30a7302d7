// An open file on POSIX: positioned reads and writes on its descriptor, its facts, flushing,
// closing, and the removal of the file this run created, by identity, relative to the folder.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/fs.h>
#endif

#include <cerrno>
#include <string>

#include "base/fault.hpp"
#include "system/posix/created_file_guard.hpp"
#include "system/posix/file_faults.hpp"
#include "system/posix/native_file.hpp"

namespace tlv::native_io {

void FileCloser::operator()(File* file) const noexcept { delete file; }

Transfer read_at(File& file, char* data, std::size_t size, std::uint64_t offset) {
    Transfer read;
    while (read.done < size) {
        const ssize_t n = ::pread(file.fd.get(), data + read.done, size - read.done,
                                  static_cast<off_t>(offset + read.done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            read.error = static_cast<Error>(errno);
            break;
        }
        if (n == 0) break;
        read.done += static_cast<std::size_t>(n);
    }
    return read;
}

Transfer write_at(File& file, const char* data, std::size_t size, std::uint64_t offset) {
    Transfer written;
    while (written.done < size) {
        const ssize_t n = ::pwrite(file.fd.get(), data + written.done, size - written.done,
                                   static_cast<off_t>(offset + written.done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            written.error = static_cast<Error>(n < 0 ? errno : ENOSPC);
            break;
        }
        written.done += static_cast<std::size_t>(n);
    }
    return written;
}

#if defined(__linux__)
namespace {

// The identity and birth statx gives.
ExactIdentity born_of(const struct statx& status) {
    ExactIdentity exact;
    exact.identity = {static_cast<std::uint64_t>(makedev(status.stx_dev_major, status.stx_dev_minor)), status.stx_ino};
    if ((status.stx_mask & STATX_BTIME) != 0) {
        exact.birth = static_cast<std::uint64_t>(status.stx_btime.tv_sec) * 1000000000u + status.stx_btime.tv_nsec;
    }
    return exact;
}

// The generation of the file's number, where the file system gives one: 0 otherwise. A
// device that does not know the request (tmpfs, overlay) is not asked again.
std::uint64_t generation_of(int fd, std::uint64_t device, FileSystemFacts& facts) {
    if (facts.no_generation && facts.device == device) return 0;
    // Birth times are coarse (a clock tick): files made in one tick share one. The
    // generation, where the file system gives one, is drawn anew for each file.
    long generation = 0;
    if (::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0) return static_cast<std::uint64_t>(generation);
    if (errno == ENOTTY || errno == EOPNOTSUPP || errno == ENOSYS) facts = {true, device};
    return 0;
}

}  // namespace
#endif

FileFacts facts_of(const File& file) {
    FileFacts facts;
#if defined(__linux__)
    // One look gives the facts and the birth, kept for the file's exact identity.
    struct statx status {};
    if (::statx(file.fd.get(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &status) == 0 &&
        (status.stx_mask & (STATX_TYPE | STATX_INO | STATX_SIZE)) == (STATX_TYPE | STATX_INO | STATX_SIZE)) {
        facts.regular = S_ISREG(status.stx_mode);
        facts.size = status.stx_size;
        file.born = born_of(status);
        facts.identity = file.born.identity;
        file.born_known = true;
        return facts;
    }
#endif
    struct stat plain {};
    if (::fstat(file.fd.get(), &plain) != 0) {
        facts.error = static_cast<Error>(errno);
        return facts;
    }
    facts.regular = S_ISREG(plain.st_mode);
    facts.identity = identity_of(plain);
    facts.size = static_cast<std::uint64_t>(plain.st_size);
    return facts;
}

ExactIdentity exact_identity_of(int fd, FileSystemFacts& facts) {
    ExactIdentity exact;
#if defined(__linux__)
    struct statx status {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &status) == 0) {
        exact = born_of(status);
        exact.generation = generation_of(fd, exact.identity.device, facts);
        return exact;
    }
#else
    (void)facts;
#endif
    struct stat plain {};
    if (::fstat(fd, &plain) == 0) exact.identity = identity_of(plain);
    return exact;
}

ExactIdentity exact_identity(const File& file) {
#if defined(__linux__)
    if (file.born_known) {
        ExactIdentity exact = file.born;
        exact.generation = generation_of(file.fd.get(), exact.identity.device, file.facts);
        return exact;
    }
#endif
    return exact_identity_of(file.fd.get(), file.facts);
}

Error set_size(File& file, std::uint64_t size) {
    return ::ftruncate(file.fd.get(), static_cast<off_t>(size)) == 0 ? 0 : static_cast<Error>(errno);
}

Error flush(File& file) { return ::fsync(file.fd.get()) == 0 ? 0 : static_cast<Error>(errno); }

Error close(FileHandle file) {
    if (!file) return 0;
    return ::close(file->fd.release()) != 0 && errno != EINTR ? static_cast<Error>(errno) : 0;
}

void created_written() noexcept { created_file_guard::disarm(); }

bool remove_created(const Folder& folder, std::string_view name, File*, const FileIdentity& identity,
                    bool only_when_empty) noexcept {
    // Disarmed first, so that a crash signal meanwhile does not remove the name a second time;
    // where this removal does not take, the guard's would not either (the same checks).
    created_file_guard::disarm();
    try {
        const std::string text(name);
        return created_file_guard::remove_if_same(folder.fd.get(), text.c_str(), identity, only_when_empty);
    } catch (...) {
        return false;  // no memory for the name: nothing removed
    }
}

void raise_native_fault(Error error) {
    // A lock held by another: as a busy flock says it.
    if (error == EAGAIN) throw HeldByAnother();
    raise_errno_fault(static_cast<int>(error));
}

}  // namespace tlv::native_io
