// A folder's entries on POSIX: one pass of readdir over the held folder, each entry's kind
// from the directory itself where the file system gives it, looked at relative to the folder
// without following a link where not; and the folders in it opened relative to it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "system/posix/native_file.hpp"

namespace tlv::native_io {

namespace {

EntryKind kind_of_mode(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::file;
    if (S_ISDIR(mode)) return EntryKind::folder;
    if (S_ISLNK(mode)) return EntryKind::link;
    return EntryKind::other;
}

// The kind the directory records; a file system that records none is asked of the entry
// itself, a link not followed.
EntryKind kind_of(const Folder& folder, const dirent& entry) {
    switch (entry.d_type) {
        case DT_REG: return EntryKind::file;
        case DT_DIR: return EntryKind::folder;
        case DT_LNK: return EntryKind::link;
        case DT_UNKNOWN: break;
        default: return EntryKind::other;
    }
    struct stat status {};
    if (::fstatat(folder.fd.get(), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::other;
    return kind_of_mode(status.st_mode);
}

}  // namespace

FolderHandle open_folder_below(const Folder& parent, std::string_view name, Error& error) {
    const std::string text(name);
    return held_folder(UniqueFd(::openat(parent.fd.get(), text.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW)),
                       error);
}

FolderHandle open_folder_through_link(const Folder& parent, std::string_view name, Error& error) {
    const std::string text(name);
    return held_folder(UniqueFd(::openat(parent.fd.get(), text.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), error);
}

Error read_entries(const Folder& folder, std::vector<FolderEntry>& entries) {
    // A descriptor of its own for the reading, from the start. Not "." opened from the held
    // one: that needs the right to search the folder, and a folder may be readable without it.
    const int fd = ::fcntl(folder.fd.get(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return static_cast<Error>(errno);
    std::unique_ptr<DIR, int (*)(DIR*)> reading(::fdopendir(fd), ::closedir);
    if (!reading) {
        const Error error = static_cast<Error>(errno);
        ::close(fd);
        return error;
    }
    // The copy shares the held descriptor's position, which an earlier reading left at the end.
    ::rewinddir(reading.get());
    errno = 0;
    while (const dirent* entry = ::readdir(reading.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") entries.push_back({std::string(name), kind_of(folder, *entry)});
        errno = 0;
    }
    return static_cast<Error>(errno);
}

bool link_leads_to_file(const Folder& folder, std::string_view name) {
    const std::string text(name);
    struct stat status {};
    return ::fstatat(folder.fd.get(), text.c_str(), &status, 0) == 0 && S_ISREG(status.st_mode);
}

}  // namespace tlv::native_io
