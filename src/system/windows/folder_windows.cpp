// The folder on Windows: a handle held from the start without sharing deletion, so that the
// folder cannot be renamed or removed while the run works in it; names found without regard
// to case past directories, hidden and system files; a look at a name that opens only its
// attributes.
#include <windows.h>
#include <aclapi.h>

#include <memory>

#include "system/windows/native_file.hpp"
#include "system/windows/utf16_text.hpp"

namespace tlv {

namespace {

// A look at a name disturbs no one.
constexpr DWORD look_sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Directories, hidden and system files never match a name.
constexpr DWORD never_matched = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

UniqueHandle attributes_handle(const std::filesystem::path& path, bool follow_link) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return UniqueHandle(
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL, look_sharing, nullptr, OPEN_EXISTING, flags, nullptr));
}

bool nothing_there(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

bool is_users_own(PSID owner, PSID token_user, PSID token_owner) {
    return EqualSid(owner, token_user) || EqualSid(owner, token_owner);
}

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

std::optional<BY_HANDLE_FILE_INFORMATION> information_of(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
    return information;
}

namespace native_io {

void FolderCloser::operator()(Folder* folder) const noexcept { delete folder; }

FolderHandle open_folder(const std::filesystem::path& path, Error& error) {
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    // Whether a name is a folder is asked before any opening: a file, or a device under the
    // name, is never opened to be told apart.
    const DWORD attributes = GetFileAttributesW(absolute.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_DIRECTORY;
        if (error == ERROR_FILE_NOT_FOUND) error = ERROR_PATH_NOT_FOUND;  // a missing folder is a missing path
        return nullptr;
    }
    UniqueHandle handle(CreateFileW(absolute.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    error = handle ? 0 : GetLastError();
    const auto information = handle ? information_of(handle.get()) : std::nullopt;
    if (handle && (!information || (information->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)) {
        error = ERROR_DIRECTORY;
    }
    if (error == ERROR_FILE_NOT_FOUND) error = ERROR_PATH_NOT_FOUND;  // a missing folder is a missing path
    if (error != 0) return nullptr;
    auto folder = std::make_unique<Folder>();
    folder->handle = std::move(handle);
    folder->path = absolute;
    return FolderHandle(folder.release());
}

NameLook look(const Folder& folder, std::string_view name) {
    NameLook named;
    const std::filesystem::path path = folder.path / wide(name);
    const UniqueHandle itself = attributes_handle(path, false);
    const auto information = itself ? information_of(itself.get()) : std::nullopt;
    if (!information) {
        const DWORD error = GetLastError();
        if (!nothing_there(error)) named.error = error;
        return named;
    }
    named.exists = true;
    named.link = (information->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    UniqueHandle followed;
    if (named.link) {
        named.link_users_own = owned_by_user(itself.get());
        followed = attributes_handle(path, true);
        if (!followed) {
            const DWORD error = GetLastError();
            if (!nothing_there(error)) named.error = error;
            return named;
        }
    }
    const HANDLE target = named.link ? followed.get() : itself.get();
    const auto reached = named.link ? information_of(target) : information;
    if (!reached) {
        named.error = GetLastError();
        return named;
    }
    named.target_exists = true;
    // Only an ordinary file on a disk, not hidden or system: no directory, device or pipe.
    const DWORD not_a_file = never_matched | FILE_ATTRIBUTE_REPARSE_POINT;
    named.regular = (information->dwFileAttributes & never_matched) == 0 &&
                    (reached->dwFileAttributes & not_a_file) == 0 && GetFileType(target) == FILE_TYPE_DISK;
    named.folder = (reached->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    named.foreign_hard_link = named.regular && reached->nNumberOfLinks > 1 && !owned_by_user(target);
    named.identity = identity_of(*reached);
    // FILETIME counts 100 ns from 1601; 11,644,473,600 seconds lie between 1601 and 1970.
    const std::uint64_t written = (static_cast<std::uint64_t>(reached->ftLastWriteTime.dwHighDateTime) << 32) |
                                  reached->ftLastWriteTime.dwLowDateTime;
    named.modified = static_cast<std::int64_t>(written / 10000000) - 11644473600LL;
    return named;
}

// The renaming that gives a new file its name writes through; a folder has nothing more to flush.
Error flush_folder(const Folder&) { return 0; }

ExactIdentity exact_identity(const Folder& folder) { return exact_identity_of(folder.handle.get()); }

// Windows tells every file's identity in one call: nothing is learnt to pass on.
void take_file_system_facts(Folder&, const Folder&) {}

}  // namespace native_io

}  // namespace tlv
