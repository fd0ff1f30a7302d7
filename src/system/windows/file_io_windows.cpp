// An open file on Windows: positioned reads and writes on its handle, its facts, flushing,
// closing, and the removal of exactly the file this run created.
#include <windows.h>

#include "base/fault.hpp"
#include "system/windows/created_file_guard.hpp"
#include "system/windows/native_file.hpp"
#include "system/windows/utf16_text.hpp"
#include "system/windows/windows_faults.hpp"

namespace tlv::native_io {

namespace {

OVERLAPPED at_offset(std::uint64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return where;
}

// The crash cleanup goes by the name from the moment the handle is gone.
void closing(File& file) noexcept {
    if (file.guarded && file.handle) created_file_guard::closing();
    if (!file.temporary_path.empty() && file.handle) created_file_guard::private_name_closing();
    file.guarded = false;
}

}  // namespace

void FileCloser::operator()(File* file) const noexcept {
    if (file != nullptr) closing(*file);
    delete file;
}

Transfer read_at(File& file, char* data, std::size_t size, std::uint64_t offset) {
    Transfer read;
    while (read.done < size) {
        OVERLAPPED where = at_offset(offset + read.done);
        DWORD got = 0;
        if (!ReadFile(file.handle.get(), data + read.done, static_cast<DWORD>(size - read.done), &got, &where)) {
            const DWORD error = GetLastError();
            if (error != ERROR_HANDLE_EOF) read.error = error;  // the end of the file is no error
            break;
        }
        if (got == 0) break;
        read.done += got;
    }
    return read;
}

Transfer write_at(File& file, const char* data, std::size_t size, std::uint64_t offset) {
    Transfer written;
    while (written.done < size) {
        OVERLAPPED where = at_offset(offset + written.done);
        DWORD count = 0;
        const BOOL ok = WriteFile(file.handle.get(), data + written.done, static_cast<DWORD>(size - written.done),
                                  &count, &where);
        if (!ok || count == 0) {
            written.error = ok ? ERROR_DISK_FULL : GetLastError();
            break;
        }
        written.done += count;
    }
    return written;
}

FileFacts facts_of(const File& file) {
    FileFacts facts;
    const auto information = information_of(file.handle.get());
    LARGE_INTEGER length{};
    if (!information || !GetFileSizeEx(file.handle.get(), &length)) {
        facts.error = GetLastError();
        return facts;
    }
    // Only an ordinary file on a disk: no directory, device, pipe, or link opened as itself.
    const DWORD not_a_file = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    facts.regular = GetFileType(file.handle.get()) == FILE_TYPE_DISK && (information->dwFileAttributes & not_a_file) == 0;
    facts.identity = identity_of(*information);
    facts.size = static_cast<std::uint64_t>(length.QuadPart);
    return facts;
}

ExactIdentity exact_identity(const File& file) { return exact_identity_of(file.handle.get()); }

Error set_size(File& file, std::uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return SetFileInformationByHandle(file.handle.get(), FileEndOfFileInfo, &end, sizeof end) ? 0 : GetLastError();
}

Error flush(File& file) { return FlushFileBuffers(file.handle.get()) ? 0 : GetLastError(); }

Error close(FileHandle file) {
    if (!file || !file->handle) return 0;
    closing(*file);
    return CloseHandle(file->handle.release()) ? 0 : GetLastError();
}

void created_written() noexcept { created_file_guard::written(); }

bool remove_created(const Folder& folder, std::string_view name, File* open_file, const FileIdentity& identity,
                    bool only_when_empty) noexcept {
    // While open, no other handle may delete it: it is marked through its own and goes as that
    // one is closed.
    bool removed = false;
    if (open_file != nullptr && open_file->handle) {
        removed = created_file_guard::remove_through(open_file->handle.get(), identity, only_when_empty);
    } else {
        try {
            removed = created_file_guard::remove_if_same(folder.path / wide(name), identity, only_when_empty);
        } catch (...) {
            removed = false;  // no memory for the path: nothing removed
        }
    }
    if (removed) created_file_guard::forget();
    return removed;
}

void raise_native_fault(Error error) {
    // The file opened or locked by another program without sharing it.
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) throw HeldByAnother();
    raise_windows_fault(error);
}

}  // namespace tlv::native_io
