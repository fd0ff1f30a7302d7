// The Windows side of the folder held open and of an open file: their handles and paths.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>

#include "system/file_identity.hpp"
#include "system/native_file_io.hpp"
#include "system/windows/unique_handle.hpp"

namespace tlv {

namespace native_io {

struct Folder {
    UniqueHandle handle;          // held without sharing deletion: the folder keeps its path
    std::filesystem::path path;   // absolute
};

struct File {
    UniqueHandle handle;
    std::filesystem::path temporary_path;  // a new file's private name until it takes its own
    bool guarded = false;                  // known to the crash cleanup as this run's new file
};

}  // namespace native_io

// Whether an owner is the user running the program: the token's user, or the owner the token
// gives what the user makes (in an elevated run, the Administrators group).
bool is_users_own(PSID owner, PSID token_user, PSID token_owner);
// Whether the file open through `handle` is owned by the user running the program.
bool owned_by_user(HANDLE handle);

// The identity and attributes of an open handle; none when the system will not say.
std::optional<BY_HANDLE_FILE_INFORMATION> information_of(HANDLE handle);
inline FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& information) {
    return {information.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

// The volume, file index and creation time of what the handle holds; zeros when the system
// will not say.
inline ExactIdentity exact_identity_of(HANDLE handle) {
    const auto information = information_of(handle);
    if (!information) return {};
    const FILETIME made = information->ftCreationTime;
    return {identity_of(*information), (static_cast<std::uint64_t>(made.dwHighDateTime) << 32) | made.dwLowDateTime, 0};
}

}  // namespace tlv
