// Reading and writing a record file on POSIX: positioned reads and writes into the file the
// name still refers to, and a failed write put back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/fault.hpp"
#include "console/posix/created_file_guard.hpp"
#include "console/posix/file_faults.hpp"
#include "console/posix/native_file.hpp"

namespace tlv {

namespace {

// Whether the name still refers to the open file: not replaced, renamed over or removed.
bool still_named(const RecordFile::Native& native) {
    struct stat named {};
    if (::lstat(native.path.c_str(), &named) != 0) return false;
    if (S_ISLNK(named.st_mode)) {
        // Followed only while it stays the user's own link to the same file.
        if (!native.through_link || named.st_uid != ::geteuid()) return false;
        if (::stat(native.path.c_str(), &named) != 0) return false;
    }
    return identity_of(named) == native.identity;
}

// Reads what the file holds from `offset`, up to size bytes; fewer at its end.
ssize_t read_at(int fd, char* data, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Writes all of it, or returns how much was written before the error in `error_number`
// (ENOSPC when the system took no more without saying why).
std::size_t write_at(int fd, const char* data, std::size_t size, off_t offset, int& error_number) {
    std::size_t done = 0;
    error_number = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_number = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace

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

bool RecordFile::is_open() const { return native_ && native_->fd; }

void RecordFile::read_record(int record) {
    if (!is_open() || record < 1) throw Fault(fault::device_fault);
    if (access_ == Access::write_only) throw Fault(fault::path_file_access_error);
    std::string bytes(buffer_.size(), '\0');
    const off_t start = static_cast<off_t>(record - 1) * static_cast<off_t>(buffer_.size());
    // Past the end the rest stays zero.
    if (read_at(native_->fd.get(), bytes.data(), bytes.size(), start) < 0) raise_errno_fault(errno);
    buffer_ = std::move(bytes);
}

void RecordFile::write_record(int record) {
    if (!is_open() || record < 1) throw Fault(fault::device_fault);
    if (access_ == Access::read_only) throw Fault(refused_write_fault_);
    const int fd = native_->fd.get();
    if (!still_named(*native_)) throw Fault(fault::path_file_access_error);

    struct stat before {};
    if (::fstat(fd, &before) != 0) raise_errno_fault(errno);
    const off_t start = static_cast<off_t>(record - 1) * static_cast<off_t>(buffer_.size());
    // What the file holds there now, to put back if the write stops part-way.
    std::string old_bytes;
    if (access_ == Access::read_write) {
        old_bytes.resize(buffer_.size());
        const ssize_t n = read_at(fd, old_bytes.data(), old_bytes.size(), start);
        if (n < 0) raise_errno_fault(errno);
        old_bytes.resize(static_cast<std::size_t>(n));
    }

    int error_number = 0;
    const std::size_t written = write_at(fd, buffer_.data(), buffer_.size(), start, error_number);
    if (error_number == 0 && ::fsync(fd) != 0) error_number = errno;
    if (error_number == 0) {
        last_write_ = WriteOutcome::written;
        if (created_) created_file_guard::disarm();
        return;
    }

    // Put back what the file held: the old bytes over the new ones, and its old length.
    bool restored = written == 0;
    if (written > 0 && access_ == Access::read_write) {
        int put_back_error = 0;
        const std::size_t back = std::min(written, old_bytes.size());
        restored = write_at(fd, old_bytes.data(), back, start, put_back_error) == back;
    }
    struct stat after {};
    if (::fstat(fd, &after) == 0 && after.st_size > before.st_size) {
        restored = ::ftruncate(fd, before.st_size) == 0 && restored;
    }
    if (restored && written > 0) restored = ::fsync(fd) == 0;
    // A file once torn stays torn until a whole record is written: a later failure that puts
    // back what it found puts back the torn bytes.
    if (last_write_ != WriteOutcome::torn) {
        last_write_ = written == 0 ? WriteOutcome::none : restored ? WriteOutcome::put_back : WriteOutcome::torn;
    }
    raise_errno_fault(error_number);
}

long long RecordFile::file_size() const {
    struct stat status {};
    if (!is_open() || ::fstat(native_->fd.get(), &status) != 0) throw Fault(fault::device_fault);
    return static_cast<long long>(status.st_size);
}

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
