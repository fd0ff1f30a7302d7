// The Windows side of an open record file: its handle, its path and which file it is, and
// the looks at a name that the opening, the save and the removal share.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>

#include "console/record_file.hpp"
#include "console/windows/unique_handle.hpp"

namespace tlv {

struct RecordFile::Native {
    UniqueHandle handle;
    std::filesystem::path path;  // the directory and the stored name
    FileIdentity identity;       // of the file the handle holds: volume serial number, file index
    bool through_link = false;   // the name is a link (a reparse point) of the user's own
};

// What a name refers to, looked at without following a link.
struct NameLook {
    FileIdentity identity;
    DWORD attributes = 0;
    bool users_own = false;  // owned by the user running the program
    bool is_link() const { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
};

// Whether an owner is the user running the program: the token's user, or the owner the token
// gives what the user makes (in an elevated run, the Administrators group).
bool is_users_own(PSID owner, PSID token_user, PSID token_owner);

// The identity and attributes of an open handle; none when the system will not say.
std::optional<BY_HANDLE_FILE_INFORMATION> information_of(HANDLE handle);
inline FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& information) {
    return {information.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

// Looks at the name itself (a link, not its target); none when nothing is there.
std::optional<NameLook> look_at(const std::filesystem::path& path);

// Whether the name still refers to the open file: not replaced, renamed over or removed; a
// link only while it stays the user's own and leads to the same file.
bool still_named(const RecordFile::Native& native);

}  // namespace tlv
