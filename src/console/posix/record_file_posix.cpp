// A record file's POSIX side: positioned reads and writes on its descriptor, its length,
// whether its name still refers to it, closing, and the removal of a file this run created.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/fault.hpp"
#include "console/native_file_io.hpp"
#include "console/posix/created_file_guard.hpp"
#include "console/posix/file_faults.hpp"
#include "console/posix/native_file.hpp"

namespace tlv {

namespace native_io {

bool is_open(const RecordFile::Native& file) { return static_cast<bool>(file.fd); }

Transfer read_at(RecordFile::Native& file, char* data, std::size_t size, std::uint64_t offset) {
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

Transfer write_at(RecordFile::Native& file, const char* data, std::size_t size, std::uint64_t offset) {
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

Error size_of(const RecordFile::Native& file, std::uint64_t& size) {
    struct stat status {};
    if (::fstat(file.fd.get(), &status) != 0) return static_cast<Error>(errno);
    size = static_cast<std::uint64_t>(status.st_size);
    return 0;
}

Error set_size(RecordFile::Native& file, std::uint64_t size) {
    return ::ftruncate(file.fd.get(), static_cast<off_t>(size)) == 0 ? 0 : static_cast<Error>(errno);
}

Error flush(RecordFile::Native& file) { return ::fsync(file.fd.get()) == 0 ? 0 : static_cast<Error>(errno); }

bool still_named(const RecordFile::Native& file) {
    struct stat named {};
    if (::lstat(file.path.c_str(), &named) != 0) return false;
    if (S_ISLNK(named.st_mode)) {
        // Followed only while it stays the user's own link to the same file.
        if (!file.through_link || named.st_uid != ::geteuid()) return false;
        if (::stat(file.path.c_str(), &named) != 0) return false;
    }
    return identity_of(named) == file.identity;
}

void record_written(RecordFile::Native&) { created_file_guard::disarm(); }

void raise_native_fault(Error error) { raise_errno_fault(static_cast<int>(error)); }

}  // namespace native_io

RecordFile::RecordFile() = default;
RecordFile::RecordFile(std::unique_ptr<Native> native, int record_length,
                       Access access, int refused_write_fault, bool created)
    : native_(std::move(native)),
      buffer_(static_cast<std::size_t>(record_length), '\0'),
      access_(access),
      refused_write_fault_(refused_write_fault),
      created_(created) {}
RecordFile::RecordFile(RecordFile&&) noexcept = default;
RecordFile& RecordFile::operator=(RecordFile&&) noexcept = default;
RecordFile::~RecordFile() = default;

void RecordFile::close() {
    if (!is_open()) return;
    if (::close(native_->fd.release()) != 0 && errno != EINTR) raise_errno_fault(errno);
}

void RecordFile::remove_created(bool only_when_empty, bool quietly) {
    if (!created_ || !native_) return;
    // Disarmed first, so that a crash signal meanwhile does not remove the name a second time;
    // where this removal does not take, the guard's would not either (the same checks).
    created_file_guard::disarm();
    const bool removed = created_file_guard::remove_if_same(native_->path.c_str(), native_->identity, only_when_empty);
    if (removed) {
        created_ = false;
        return;
    }
    if (!quietly) throw Fault(fault::file_not_found);
}

}  // namespace tlv
