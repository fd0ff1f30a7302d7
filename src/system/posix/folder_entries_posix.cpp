// A folder's entries on POSIX: one pass of getdents64 over the held folder, each entry's kind
// from the directory itself where the file system gives it, looked at relative to the folder
// without following a link where not; and the folders in it opened relative to it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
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
EntryKind kind_of(const Folder& folder, const dirent64& entry) {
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
    // Read on the held descriptor itself, a buffer at a time: no copy of it to open and check
    // for a directory stream. Not "." opened from it either: that needs the right to search
    // the folder, and a folder may be readable without it. Only a second reading goes back to
    // the start, where the first left the position at the end.
    const int fd = folder.fd.get();
    if (folder.listed && ::lseek(fd, 0, SEEK_SET) != 0) return static_cast<Error>(errno);
    folder.listed = true;
    // On the stack: a buffer this size from the heap costs a walk of many small folders more
    // than their reading (and makes the allocator gather its small blocks each time).
    constexpr std::size_t buffer_size = 32 * 1024;
    alignas(dirent64) std::array<char, buffer_size> buffer;
    for (;;) {
        const ssize_t length = ::getdents64(fd, buffer.data(), buffer_size);
        if (length < 0 && errno == EINTR) continue;
        if (length < 0) return static_cast<Error>(errno);
        if (length == 0) return 0;
        for (ssize_t at = 0; at < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") entries.push_back({std::string(name), kind_of(folder, *entry)});
            at += entry->d_reclen;
        }
    }
}

bool link_leads_to_file(const Folder& folder, std::string_view name) {
    const std::string text(name);
    struct stat status {};
    return ::fstatat(folder.fd.get(), text.c_str(), &status, 0) == 0 && S_ISREG(status.st_mode);
}

}  // namespace tlv::native_io
