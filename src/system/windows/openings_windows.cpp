// The openings on Windows, in the held folder: an exclusive creation (CREATE_NEW) held with
// DELETE access for the crash cleanup, one opening of an existing file for one access with
// the editor's sharing mode, and a new file made under a private name and then moved to its
// own without replacing anything.
#include <windows.h>

#include <memory>
#include <random>
#include <string>

#include "system/windows/created_file_guard.hpp"
#include "system/windows/native_file.hpp"
#include "system/windows/utf16_text.hpp"

namespace tlv::native_io {

namespace {

// Others may read the file while it is open, never write, rename or delete it: a second
// editor is refused with a sharing violation.
constexpr DWORD editor_sharing = FILE_SHARE_READ;
// A reading disturbs no one.
constexpr DWORD reader_sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

constexpr DWORD desired_access(Access access) {
    return access == Access::read_write   ? GENERIC_READ | GENERIC_WRITE
           : access == Access::write_only ? GENERIC_WRITE
                                          : GENERIC_READ;
}

Opening opened(HANDLE handle) {
    Opening opening;
    if (handle == INVALID_HANDLE_VALUE) {
        opening.error = GetLastError();
        return opening;
    }
    opening.file = FileHandle(std::make_unique<File>().release());
    opening.file->handle = UniqueHandle(handle);
    return opening;
}

bool name_exists_error(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

}  // namespace

Opening create_new(const Folder& folder, std::string_view name) {
    const std::filesystem::path path = folder.path / wide(name);
    // DELETE: the crash and Ctrl+C handlers remove the file through this handle, as no other
    // may be opened to delete it while this one refuses to share that.
    Opening opening = opened(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, editor_sharing, nullptr,
                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!opening.file) {
        opening.name_taken = name_exists_error(opening.error);
        return opening;
    }
    if (const auto information = information_of(opening.file->handle.get())) {
        created_file_guard::arm(opening.file->handle.get(), path, identity_of(*information));
        opening.file->guarded = true;
    }
    return opening;
}

Opening open_existing(const Folder& folder, std::string_view name, Access access, Purpose purpose, bool follow_link) {
    const std::filesystem::path path = folder.path / wide(name);
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (follow_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const DWORD sharing = purpose == Purpose::reading ? reader_sharing : editor_sharing;
    Opening opening =
        opened(CreateFileW(path.c_str(), desired_access(access), sharing, nullptr, OPEN_EXISTING, flags, nullptr));
    if (opening.file) return opening;
    opening.access_refused = opening.error == ERROR_ACCESS_DENIED;
    opening.write_protected = opening.error == ERROR_WRITE_PROTECT;
    return opening;
}

Opening create_unnamed(const Folder& folder) {
    std::random_device random;
    Opening opening;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name =
            L".tlv-new." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(random());
        const std::filesystem::path path = folder.path / name;
        opening = opened(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (opening.file) {
            opening.file->temporary_path = path;
            // An ending event removes it from here to its naming.
            if (const auto information = information_of(opening.file->handle.get())) {
                created_file_guard::arm_private_name(opening.file->handle.get(), path, identity_of(*information));
            }
            return opening;
        }
        if (!name_exists_error(opening.error)) break;
    }
    return opening;
}

Opening give_name(const Folder& folder, File& file, std::string_view name) {
    Opening named;
    // Flushed before: the file is closed so that it can be moved, then moved without replacing.
    if (file.handle) created_file_guard::private_name_closing();
    file.handle.reset();
    if (!MoveFileExW(file.temporary_path.c_str(), (folder.path / wide(name)).c_str(), MOVEFILE_WRITE_THROUGH)) {
        named.error = GetLastError();
        named.name_taken = name_exists_error(named.error);
        return named;
    }
    created_file_guard::forget_private_name();
    file.temporary_path.clear();
    return named;
}

void discard_unnamed(const Folder&, File& file) noexcept {
    if (file.handle) created_file_guard::private_name_closing();
    file.handle.reset();
    if (!file.temporary_path.empty()) {
        DeleteFileW(file.temporary_path.c_str());
        created_file_guard::forget_private_name();
    }
    file.temporary_path.clear();
}

// The sharing mode of the opening already keeps every other editor out.
Error take_over(File&, Purpose, std::uint64_t) { return 0; }

}  // namespace tlv::native_io
