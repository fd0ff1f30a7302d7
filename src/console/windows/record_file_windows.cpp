// Reading and writing a record file on Windows: positioned reads and writes into the file
// the name still refers to, a failed write put back, and the removal of exactly the file
// this run created.
#include <windows.h>

#include <algorithm>

#include "console/fault.hpp"
#include "console/windows/created_file_guard.hpp"
#include "console/windows/native_file.hpp"
#include "console/windows/windows_faults.hpp"

namespace tlv {

namespace {

[[noreturn]] void raise_last_error() { raise_windows_fault(GetLastError()); }

OVERLAPPED at_offset(std::uint64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return where;
}

// Reads what the file holds from `offset`, up to size bytes; fewer at its end. False with
// the error left in GetLastError.
bool read_at(HANDLE file, char* data, std::size_t size, std::uint64_t offset, std::size_t& done) {
    done = 0;
    while (done < size) {
        OVERLAPPED where = at_offset(offset + done);
        DWORD got = 0;
        if (!ReadFile(file, data + done, static_cast<DWORD>(size - done), &got, &where)) {
            if (GetLastError() == ERROR_HANDLE_EOF) return true;
            return false;
        }
        if (got == 0) return true;
        done += got;
    }
    return true;
}

// Writes all of it, or returns how much was written before the error in `error`
// (ERROR_DISK_FULL when the system took no more without saying why).
std::size_t write_at(HANDLE file, const char* data, std::size_t size, std::uint64_t offset, DWORD& error) {
    std::size_t done = 0;
    error = ERROR_SUCCESS;
    while (done < size) {
        OVERLAPPED where = at_offset(offset + done);
        DWORD written = 0;
        const BOOL ok = WriteFile(file, data + done, static_cast<DWORD>(size - done), &written, &where);
        if (!ok || written == 0) {
            error = ok ? ERROR_DISK_FULL : GetLastError();
            break;
        }
        done += written;
    }
    return done;
}

bool set_size(HANDLE file, LONGLONG size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) != 0;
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

bool RecordFile::is_open() const { return native_ && native_->handle; }

void RecordFile::read_record(int record) {
    if (!is_open() || record < 1) throw Fault(fault::device_fault);
    if (access_ == Access::write_only) throw Fault(fault::path_file_access_error);
    std::string bytes(buffer_.size(), '\0');
    const std::uint64_t start = static_cast<std::uint64_t>(record - 1) * buffer_.size();
    std::size_t done = 0;
    // Past the end the rest stays zero.
    if (!read_at(native_->handle.get(), bytes.data(), bytes.size(), start, done)) raise_last_error();
    buffer_ = std::move(bytes);
}

void RecordFile::write_record(int record) {
    if (!is_open() || record < 1) throw Fault(fault::device_fault);
    if (access_ == Access::read_only) throw Fault(refused_write_fault_);
    const HANDLE file = native_->handle.get();
    if (!still_named(*native_)) throw Fault(fault::path_file_access_error);

    LARGE_INTEGER before{};
    if (!GetFileSizeEx(file, &before)) raise_last_error();
    const std::uint64_t start = static_cast<std::uint64_t>(record - 1) * buffer_.size();
    // What the file holds there now, to put back if the write stops part-way.
    std::string old_bytes;
    if (access_ == Access::read_write) {
        old_bytes.resize(buffer_.size());
        std::size_t n = 0;
        if (!read_at(file, old_bytes.data(), old_bytes.size(), start, n)) raise_last_error();
        old_bytes.resize(n);
    }

    DWORD error = ERROR_SUCCESS;
    const std::size_t written = write_at(file, buffer_.data(), buffer_.size(), start, error);
    if (error == ERROR_SUCCESS && !FlushFileBuffers(file)) error = GetLastError();
    if (error == ERROR_SUCCESS) {
        last_write_ = WriteOutcome::written;
        if (created_) created_file_guard::written();
        return;
    }

    // Put back what the file held: the old bytes over the new ones, and its old length.
    bool restored = written == 0;
    if (written > 0 && access_ == Access::read_write) {
        DWORD put_back_error = ERROR_SUCCESS;
        const std::size_t back = std::min(written, old_bytes.size());
        restored = write_at(file, old_bytes.data(), back, start, put_back_error) == back;
    }
    LARGE_INTEGER after{};
    if (GetFileSizeEx(file, &after) && after.QuadPart > before.QuadPart) {
        restored = set_size(file, before.QuadPart) && restored;
    }
    if (restored && written > 0) restored = FlushFileBuffers(file) != 0;
    // A file once torn stays torn until a whole record is written: a later failure that puts
    // back what it found puts back the torn bytes.
    if (last_write_ != WriteOutcome::torn) {
        last_write_ = written == 0 ? WriteOutcome::none : restored ? WriteOutcome::put_back : WriteOutcome::torn;
    }
    raise_windows_fault(error);
}

long long RecordFile::file_size() const {
    LARGE_INTEGER size{};
    if (!is_open() || !GetFileSizeEx(native_->handle.get(), &size)) throw Fault(fault::device_fault);
    return size.QuadPart;
}

void RecordFile::close() {
    if (!is_open()) return;
    if (created_) created_file_guard::closing();
    if (!CloseHandle(native_->handle.release())) raise_last_error();
}

void RecordFile::remove_created(bool only_when_empty, bool quietly) {
    if (!created_ || !native_) return;
    // While open, no other handle may delete it: it is marked through its own and goes as that
    // one is closed.
    const bool removed = is_open()
                             ? created_file_guard::remove_through(native_->handle.get(), native_->identity, only_when_empty)
                             : created_file_guard::remove_if_same(native_->path, native_->identity, only_when_empty);
    if (removed) {
        created_file_guard::forget();
        native_->handle.reset();
        created_ = false;
        return;
    }
    if (!quietly) throw Fault(fault::file_not_found);
}

}  // namespace tlv
