// The folder on POSIX: one directory descriptor, opened at the start and held; every name is
// found, looked at, created and removed relative to it, never through a rebuilt path.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "system/posix/native_file.hpp"

namespace tlv::native_io {

namespace {

constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// A path the system will not take whole, a part at a time from where it starts.
UniqueFd open_by_parts(const std::filesystem::path& path) {
    UniqueFd at(::open(path.is_absolute() ? "/" : ".", folder_flags));
    for (const std::filesystem::path& part : path.relative_path()) {
        if (!at || part.empty()) continue;
        at = UniqueFd(::openat(at.get(), part.c_str(), folder_flags));
    }
    return at;
}

}  // namespace

void FolderCloser::operator()(Folder* folder) const noexcept { delete folder; }

FolderHandle held_folder(UniqueFd fd, Error& error) {
    if (!fd) {
        error = static_cast<Error>(errno);
        return nullptr;
    }
    error = 0;
    auto folder = std::make_unique<Folder>();
    folder->fd = std::move(fd);
    return FolderHandle(folder.release());
}

FolderHandle open_folder(const std::filesystem::path& path, Error& error) {
    UniqueFd fd(::open(path.c_str(), folder_flags));
    if (!fd && errno == ENAMETOOLONG) fd = open_by_parts(path);
    return held_folder(std::move(fd), error);
}

NameLook look(const Folder& folder, std::string_view name) {
    NameLook named;
    const std::string text(name);
    struct stat status {};
    if (::fstatat(folder.fd.get(), text.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) named.error = static_cast<Error>(errno);
        return named;
    }
    named.exists = true;
    named.link = S_ISLNK(status.st_mode);
    if (named.link) {
        named.link_users_own = status.st_uid == ::geteuid();
        if (::fstatat(folder.fd.get(), text.c_str(), &status, 0) != 0) {
            if (errno != ENOENT) named.error = static_cast<Error>(errno);
            return named;
        }
    }
    named.target_exists = true;
    named.regular = S_ISREG(status.st_mode);
    named.folder = S_ISDIR(status.st_mode);
    named.foreign_hard_link = named.regular && status.st_nlink > 1 && status.st_uid != ::geteuid();
    named.identity = identity_of(status);
    named.modified = static_cast<std::int64_t>(status.st_mtime);
    return named;
}

ExactIdentity exact_identity(const Folder& folder) { return exact_identity_of(folder.fd.get(), folder.facts); }

void take_file_system_facts(Folder& below, const Folder& above) { below.facts = above.facts; }

Error flush_folder(const Folder& folder) {
    return ::fsync(folder.fd.get()) == 0 ? 0 : static_cast<Error>(errno);
}

}  // namespace tlv::native_io
