// The created-file record for the crash handler: fixed storage, plain system calls.
#include "console/windows/created_file_guard.hpp"

#include <windows.h>

#include <atomic>
#include <cwchar>

namespace tlv::created_file_guard {

namespace {

// A crash handler cannot reach an object, so the one record is file-wide.
struct Guard {
    wchar_t path[32768] = {};
    FileIdentity identity;
    std::atomic<bool> armed{false};
};
Guard guard;

bool remove_at(const wchar_t* path, const FileIdentity& identity, bool only_when_empty) noexcept {
    const HANDLE named = CreateFileW(path, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information{};
    bool removed = false;
    if (GetFileInformationByHandle(named, &information)) {
        const FileIdentity found{information.dwVolumeSerialNumber,
                                 (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
        const bool empty = information.nFileSizeHigh == 0 && information.nFileSizeLow == 0;
        const bool link = (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (found == identity && !link && (!only_when_empty || empty)) {
            FILE_DISPOSITION_INFO disposition{};
            disposition.DeleteFile = TRUE;
            removed = SetFileInformationByHandle(named, FileDispositionInfo, &disposition, sizeof disposition) != 0;
        }
    }
    CloseHandle(named);
    return removed;
}

}  // namespace

bool remove_if_same(const std::filesystem::path& path, const FileIdentity& identity, bool only_when_empty) noexcept {
    return remove_at(path.c_str(), identity, only_when_empty);
}

void arm(const std::filesystem::path& path, const FileIdentity& identity) noexcept {
    guard.armed = false;
    const std::wstring& name = path.native();
    if (name.size() >= sizeof guard.path / sizeof guard.path[0]) return;  // too long to keep
    std::wmemcpy(guard.path, name.c_str(), name.size() + 1);
    guard.identity = identity;
    guard.armed = true;
}

void disarm() noexcept { guard.armed = false; }

void remove_if_untouched() noexcept {
    if (!guard.armed.exchange(false)) return;
    remove_at(guard.path, guard.identity, true);
}

}  // namespace tlv::created_file_guard
