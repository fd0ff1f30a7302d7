// Finding and opening record files on Windows: names found without regard to case, only
// ordinary files, links only of the user's own, a new file created by this run and kept
// open, one editor at a time through the sharing mode.
#include <windows.h>
#include <aclapi.h>

#include <memory>

#include "console/fault.hpp"
#include "console/native_file_io.hpp"
#include "console/windows/created_file_guard.hpp"
#include "console/windows/native_file.hpp"
#include "console/windows/utf16_text.hpp"
#include "console/windows/windows_faults.hpp"

namespace tlv {

namespace {

// Others may read the file while it is open, never write, rename or delete it: a second
// editor is refused with a sharing violation.
constexpr DWORD editor_sharing = FILE_SHARE_READ;
// A look at a name, or a reading of the file, disturbs no one.
constexpr DWORD look_sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Directories, hidden and system files never match a name.
constexpr DWORD never_matched = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The search is ended however the find leaves it, by a fault from within the loop too.
struct Search {
    HANDLE handle;
    ~Search() { FindClose(handle); }
};

bool owned_by_user(HANDLE handle) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    bool own = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        alignas(TOKEN_USER) unsigned char user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
        alignas(TOKEN_OWNER) unsigned char made_by_user[sizeof(TOKEN_OWNER) + SECURITY_MAX_SID_SIZE];
        DWORD length = 0;
        if (GetTokenInformation(token, TokenUser, user, sizeof user, &length) &&
            GetTokenInformation(token, TokenOwner, made_by_user, sizeof made_by_user, &length)) {
            own = is_users_own(owner, reinterpret_cast<TOKEN_USER*>(user)->User.Sid,
                               reinterpret_cast<TOKEN_OWNER*>(made_by_user)->Owner);
        }
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return own;
}

// A link that the find may match: one that leads to an ordinary file.
bool leads_to_a_file(const std::filesystem::path& path) {
    UniqueHandle target(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, look_sharing, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!target) return false;
    const auto information = information_of(target.get());
    return information && (information->dwFileAttributes & never_matched) == 0;
}

// Editing keeps every other writer out. A new file is held with DELETE access as well (for
// its removal through that handle after a crash), which only openings that share deletion
// get past.
using native_io::Purpose;

struct Opened {
    UniqueHandle handle;
    RecordFile::Access access;
    int refused_write_fault;
};

// Opens for reading and writing, else writing only, else reading only; for reading, only so.
Opened open_narrowing(const std::filesystem::path& path, bool follow_link, Purpose purpose) {
    struct Mode {
        DWORD desired;
        RecordFile::Access access;
    };
    static constexpr Mode modes[] = {
        {GENERIC_READ | GENERIC_WRITE, RecordFile::Access::read_write},
        {GENERIC_WRITE, RecordFile::Access::write_only},
        {GENERIC_READ, RecordFile::Access::read_only},
    };
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (follow_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    int refused_write_fault = fault::path_file_access_error;
    DWORD error = ERROR_ACCESS_DENIED;
    const DWORD sharing = purpose == Purpose::reading ? look_sharing : editor_sharing;
    for (const Mode& mode : modes) {
        if (purpose == Purpose::reading && mode.access != RecordFile::Access::read_only) continue;
        UniqueHandle handle(CreateFileW(path.c_str(), mode.desired, sharing, nullptr, OPEN_EXISTING, flags, nullptr));
        if (handle) return {std::move(handle), mode.access, refused_write_fault};
        error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT) break;
        if (mode.access == RecordFile::Access::read_write && error == ERROR_WRITE_PROTECT) {
            refused_write_fault = fault::permission_denied;
        }
    }
    raise_windows_fault(error);
}

std::unique_ptr<RecordFile::Native> native_file(UniqueHandle handle, const std::filesystem::path& path,
                                                bool through_link) {
    const auto information = information_of(handle.get());
    if (!information) raise_last_error();
    // Only an ordinary file on a disk: no directory, device, pipe, or link opened as itself.
    const DWORD not_a_file = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if (GetFileType(handle.get()) != FILE_TYPE_DISK || (information->dwFileAttributes & not_a_file) != 0) {
        throw Fault(fault::path_file_access_error);
    }
    auto native = std::make_unique<RecordFile::Native>();
    native->handle = std::move(handle);
    native->path = std::filesystem::absolute(path);
    native->identity = identity_of(*information);
    native->through_link = through_link;
    return native;
}

// A missing file, created by this run; nothing when another program made the name first.
std::unique_ptr<RecordFile::Native> create_exclusively(const std::filesystem::path& path) {
    // DELETE: the crash and Ctrl+C handlers remove the file through this handle, as no other
    // may be opened to delete it while this one refuses to share that.
    UniqueHandle handle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, editor_sharing, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) {
        if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) return nullptr;
        raise_last_error();
    }
    auto native = native_file(std::move(handle), path, false);
    created_file_guard::arm(native->handle.get(), native->path, native->identity);
    return native;
}

// A file that exists: a link is followed only when it is the user's own. A hidden or
// system file that holds the name is no configuration the user can see: never opened.
std::pair<std::unique_ptr<RecordFile::Native>, Opened> open_named(const std::filesystem::path& path,
                                                                   Purpose purpose) {
    const auto named = look_at(path);
    if (!named) raise_last_error();
    if ((named->attributes & never_matched) != 0) throw Fault(fault::path_file_access_error);
    const bool through_link = named->is_link();
    if (through_link && !named->users_own) throw Fault(fault::path_file_access_error);

    Opened opened = open_narrowing(path, through_link, purpose);
    auto native = native_file(std::move(opened.handle), path, through_link);
    // The name may have been swapped between the look and the opening.
    if (!still_named(*native)) throw Fault(fault::path_file_access_error);
    return {std::move(native), std::move(opened)};
}

}  // namespace

bool is_users_own(PSID owner, PSID token_user, PSID token_owner) {
    return EqualSid(owner, token_user) || EqualSid(owner, token_owner);
}

std::optional<BY_HANDLE_FILE_INFORMATION> information_of(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
    return information;
}

std::optional<NameLook> look_at(const std::filesystem::path& path) {
    UniqueHandle named(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL, look_sharing, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!named) return std::nullopt;
    const auto information = information_of(named.get());
    if (!information) return std::nullopt;
    NameLook look{identity_of(*information), information->dwFileAttributes, false};
    if (look.is_link()) look.users_own = owned_by_user(named.get());
    return look;
}

bool still_named(const RecordFile::Native& native) {
    const auto named = look_at(native.path);
    if (!named) return false;
    if (named->is_link()) {
        if (!native.through_link || !named->users_own) return false;
        UniqueHandle target(CreateFileW(native.path.c_str(), FILE_READ_ATTRIBUTES, look_sharing, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        const auto information = target ? information_of(target.get()) : std::nullopt;
        return information && identity_of(*information) == native.identity;
    }
    return named->identity == native.identity;
}

std::string FileServices::find_file(std::string_view name) const {
    WIN32_FIND_DATAW entry{};
    const std::wstring pattern = (directory_ / L"*").wstring();
    const HANDLE first = FindFirstFileW(pattern.c_str(), &entry);
    if (first == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A directory without entries (a drive's root); a missing one is a missing path.
        if (error == ERROR_FILE_NOT_FOUND) return {};
        raise_windows_fault(error);
    }
    const Search search{first};
    std::vector<std::string> names;
    do {
        const std::string entry_name = narrow(entry.cFileName);
        if ((entry.dwFileAttributes & never_matched) != 0 || !same_file_name(entry_name, name)) continue;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !leads_to_a_file(directory_ / entry.cFileName)) {
            continue;
        }
        names.push_back(entry_name);
    } while (FindNextFileW(search.handle, &entry));
    return first_of_matches(names, name);
}

bool FileServices::name_taken(std::string_view name) const {
    return GetFileAttributesW((directory_ / wide(name)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace native_io {

std::optional<RecordFile> create_new(const std::filesystem::path& directory, std::string_view name,
                                     int record_length) {
    auto created = create_exclusively(directory / wide(name));
    if (!created) return std::nullopt;
    return RecordFile(std::move(created), record_length, RecordFile::Access::read_write,
                      fault::path_file_access_error, true);
}

RecordFile open_existing(const std::filesystem::path& directory, std::string_view name, int record_length,
                         Purpose purpose) {
    auto [native, opened] = open_named(directory / wide(name), purpose);
    return RecordFile(std::move(native), record_length, opened.access, opened.refused_write_fault, false);
}

}  // namespace native_io

}  // namespace tlv
