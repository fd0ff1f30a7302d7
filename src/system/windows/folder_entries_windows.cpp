// A folder's entries on Windows: one search with FindFirstFileW in the held folder, each
// entry's kind from its attributes. Hidden and system files are never a file the find may
// match; a reparse point is a link, looked through only when the find asks about its name.
// The folders in it are opened by their paths under the held one, and held as it is.
#include <windows.h>

#include "system/windows/native_file.hpp"
#include "system/windows/utf16_text.hpp"

namespace tlv::native_io {

namespace {

// Attributes that keep a file from ever matching a name, as in the editor's find.
constexpr DWORD never_matched = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The search is ended however the listing leaves it.
struct Search {
    HANDLE handle;
    ~Search() { FindClose(handle); }
};

EntryKind kind_of(DWORD attributes) {
    const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return link ? EntryKind::link : EntryKind::folder;
    if ((attributes & never_matched) != 0) return EntryKind::other;
    return link ? EntryKind::link : EntryKind::file;
}

}  // namespace

FolderHandle open_folder_below(const Folder& parent, std::string_view name, Error& error) {
    return open_folder(parent.path / wide(name), error);
}

FolderHandle open_folder_through_link(const Folder& parent, std::string_view name, Error& error) {
    return open_folder_below(parent, name, error);
}

Error read_entries(const Folder& folder, std::vector<FolderEntry>& entries) {
    WIN32_FIND_DATAW entry{};
    const std::wstring pattern = (folder.path / L"*").wstring();
    const HANDLE first = FindFirstFileW(pattern.c_str(), &entry);
    if (first == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder without entries (a drive's root).
        return error == ERROR_FILE_NOT_FOUND ? 0 : error;
    }
    const Search search{first};
    do {
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        // A directory that is a link is no folder of the tree; one that is hidden stays a folder.
        entries.push_back({narrow(name), kind_of(entry.dwFileAttributes)});
    } while (FindNextFileW(search.handle, &entry));
    const DWORD error = GetLastError();
    return error == ERROR_NO_MORE_FILES ? 0 : error;
}

bool link_leads_to_file(const Folder& folder, std::string_view name) {
    // A directory link never matches a name; a file link does when its target is an ordinary file.
    const std::filesystem::path path = folder.path / wide(name);
    const DWORD own = GetFileAttributesW(path.c_str());
    if (own == INVALID_FILE_ATTRIBUTES || (own & never_matched) != 0) return false;
    UniqueHandle target(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!target) return false;
    const auto information = information_of(target.get());
    return information && (information->dwFileAttributes & never_matched) == 0;
}

}  // namespace tlv::native_io
