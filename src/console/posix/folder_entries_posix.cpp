// A folder's entries on POSIX: one pass of readdir, each entry's kind from the directory
// itself where the file system gives it, looked at without following a link where not.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "console/native_folder.hpp"
#include "console/posix/file_faults.hpp"

namespace tlv::native_folder {

namespace {

EntryKind kind_of_mode(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::file;
    if (S_ISDIR(mode)) return EntryKind::folder;
    if (S_ISLNK(mode)) return EntryKind::link;
    return EntryKind::other;
}

// The kind the directory records; a file system that records none is asked of the entry
// itself, a link not followed.
EntryKind kind_of(DIR* directory, const dirent& entry) {
    switch (entry.d_type) {
        case DT_REG: return EntryKind::file;
        case DT_DIR: return EntryKind::folder;
        case DT_LNK: return EntryKind::link;
        case DT_UNKNOWN: break;
        default: return EntryKind::other;
    }
    struct stat status {};
    if (::fstatat(::dirfd(directory), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::other;
    return kind_of_mode(status.st_mode);
}

}  // namespace

std::vector<FolderEntry> read_entries(const std::filesystem::path& directory) {
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(directory.c_str()), ::closedir);
    if (!folder) raise_errno_fault(errno);
    std::vector<FolderEntry> entries;
    errno = 0;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") entries.push_back({std::string(name), kind_of(folder.get(), *entry)});
        errno = 0;
    }
    // A listing that stopped part-way would answer for names it never saw.
    if (errno != 0) raise_errno_fault(errno);
    return entries;
}

bool link_leads_to_file(const std::filesystem::path& directory, std::string_view name) {
    struct stat status {};
    return ::stat((directory / name).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool is_folder(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace tlv::native_folder
