// A record file's Windows side: positioned reads and writes on its handle, its length,
// whether its name still refers to it, closing, and the removal of exactly the file this run
// created.
#include <windows.h>

#include "console/fault.hpp"
#include "console/native_file_io.hpp"
#include "console/windows/created_file_guard.hpp"
#include "console/windows/native_file.hpp"
#include "console/windows/windows_faults.hpp"

namespace tlv {

namespace {

// Splits a 64-bit position into the two 32-bit halves that ReadFile and WriteFile take:
// 0x100000010 becomes OffsetHigh 1 and Offset 0x10.
OVERLAPPED at_offset(std::uint64_t offset) {
    // Zeroed first, so that hEvent is null and not a stray value the system would take for an
    // event handle.
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return where;
}

}  // namespace

namespace native_io {

bool is_open(const RecordFile::Native& file) { return static_cast<bool>(file.handle); }

// Each pass resumes at offset + done until size bytes are in or the file ends. For 128 bytes at
// offset 100 of a 150-byte file, the first pass gets 50 and the next, at 150, meets the end: done
// is 50 and no error is set. A real failure midway keeps the bytes already counted beside its
// error.
Transfer read_at(RecordFile::Native& file, char* data, std::size_t size, std::uint64_t offset) {
    Transfer read;
    while (read.done < size) {
        OVERLAPPED where = at_offset(offset + read.done);
        DWORD got = 0;
        if (!ReadFile(file.handle.get(), data + read.done, static_cast<DWORD>(size - read.done), &got, &where)) {
            const DWORD error = GetLastError();
            if (error != ERROR_HANDLE_EOF) read.error = error;  // the end of the file is no error
            break;
        }
        // A successful read of nothing would not advance done, and the loop would never finish.
        if (got == 0) break;
        read.done += got;
    }
    return read;
}

// Like read_at, it carries on after a partial write, so done falls short of size only when an
// error is set. A size of 0 makes no system call.
Transfer write_at(RecordFile::Native& file, const char* data, std::size_t size, std::uint64_t offset) {
    Transfer written;
    while (written.done < size) {
        OVERLAPPED where = at_offset(offset + written.done);
        DWORD count = 0;
        const BOOL ok = WriteFile(file.handle.get(), data + written.done, static_cast<DWORD>(size - written.done),
                                  &count, &where);
        if (!ok || count == 0) {
            // A call that succeeds but writes nothing leaves no error code to fetch, so the short
            // count is reported as a full disk.
            written.error = ok ? ERROR_DISK_FULL : GetLastError();
            break;
        }
        written.done += count;
    }
    return written;
}

// The size is assigned only on success, which is the return of 0; on failure the caller's variable
// keeps its value.
Error size_of(const RecordFile::Native& file, std::uint64_t& size) {
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(file.handle.get(), &length)) return GetLastError();
    size = static_cast<std::uint64_t>(length.QuadPart);
    return 0;
}

// Cuts or extends the file to the given length without going through the handle's file pointer.
Error set_size(RecordFile::Native& file, std::uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return SetFileInformationByHandle(file.handle.get(), FileEndOfFileInfo, &end, sizeof end) ? 0 : GetLastError();
}

Error flush(RecordFile::Native& file) { return FlushFileBuffers(file.handle.get()) ? 0 : GetLastError(); }

// The tlv:: is needed: a bare still_named would also find this very function.
bool still_named(const RecordFile::Native& file) { return tlv::still_named(file); }

void record_written(RecordFile::Native&) { created_file_guard::written(); }

void raise_native_fault(Error error) { raise_windows_fault(error); }

}  // namespace native_io

RecordFile::RecordFile() = default;
// The record length must not be negative, since the cast would turn it into an enormous buffer
// size.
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

// Closes once: a second call finds no open handle and returns. native_ itself stays, so
// remove_created can still reach the path and identity afterwards.
void RecordFile::close() {
    if (!is_open()) return;
    if (created_) created_file_guard::closing();
    // Ownership is given up before the close is tried, so a failure raised here does not lead to a
    // second close of the same handle.
    if (!CloseHandle(native_->handle.release())) raise_last_error();
}

void RecordFile::remove_created(bool only_when_empty, bool quietly) {
    // A default-constructed or moved-from object has no native_, and a file this run did not
    // create is left alone.
    if (!created_ || !native_) return;
    // While open, no other handle may delete it: it is marked through its own and goes as that
    // one is closed.
    const bool removed = is_open()
                             ? created_file_guard::remove_through(native_->handle.get(), native_->identity, only_when_empty)
                             : created_file_guard::remove_if_same(native_->path, native_->identity, only_when_empty);
    if (removed) {
        // Clearing created_ makes a repeated call do nothing.
        created_file_guard::forget();
        native_->handle.reset();
        created_ = false;
        return;
    }
    // After a refusal the handle and created_ are unchanged, so the removal can be tried again.
    if (!quietly) throw Fault(fault::file_not_found);
}

}  // namespace tlv
