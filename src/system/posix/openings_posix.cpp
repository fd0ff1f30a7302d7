// The openings on POSIX, relative to the folder's descriptor: an exclusive creation that is
// never a link's, one opening of an existing file for one access, a new file made unnamed
// (O_TMPFILE, else a private name) and then linked to its name without replacing anything,
// and the two locks an editor takes.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "system/posix/created_file_guard.hpp"
#include "system/posix/ending_signals_blocked.hpp"
#include "system/posix/native_file.hpp"

namespace tlv::native_io {

namespace {

// Every opening: never blocks (a FIFO or a device planted under the name meanwhile), never
// becomes the controlling terminal, never leaks into a child.
constexpr int open_flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

Opening opened(int fd, int flags) {
    Opening opening;
    if (fd < 0) {
        opening.error = static_cast<Error>(errno);
        return opening;
    }
    opening.file = FileHandle(std::make_unique<File>().release());
    opening.file->fd = UniqueFd(fd);
    opening.file->status_flags = flags;
    return opening;
}

constexpr int access_flags(Access access) {
    return access == Access::read_write ? O_RDWR : access == Access::write_only ? O_WRONLY : O_RDONLY;
}

// The record lock of the open file description, over the locked bytes: a write lock where the
// file is open for writing, else a read lock, which still keeps out any writer's.
Error lock_record(int fd, int status_flags, std::uint64_t length) {
    struct flock lock {};
    lock.l_type = (status_flags & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = static_cast<off_t>(length);
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
    // Held by another: as a busy flock says it.
    return errno == EACCES || errno == EAGAIN ? EAGAIN : static_cast<Error>(errno);
}

}  // namespace

Opening create_new(const Folder& folder, std::string_view name) {
    const std::string text(name);
    // From the creation to the crash cleanup's knowing of it, no ending signal can leave the
    // empty file behind.
    const EndingSignalsBlocked blocked;
    constexpr int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | open_flags;
    Opening opening = opened(::openat(folder.fd.get(), text.c_str(), flags, 0666), flags);
    if (!opening.file) {
        opening.name_taken = opening.error == EEXIST;
        return opening;
    }
    struct stat status {};
    if (::fstat(opening.file->fd.get(), &status) == 0) {
        created_file_guard::arm(folder.fd.get(), text.c_str(), identity_of(status));
    }
    return opening;
}

Opening open_existing(const Folder& folder, std::string_view name, Access access, Purpose, bool follow_link) {
    const std::string text(name);
    const int flags = access_flags(access) | open_flags | (follow_link ? 0 : O_NOFOLLOW);
    Opening opening = opened(::openat(folder.fd.get(), text.c_str(), flags), flags);
    if (opening.file) {
        opening.file->facts = folder.facts;
        return opening;
    }
    opening.became_link = opening.error == ELOOP && !follow_link;
    opening.access_refused = opening.error == EACCES || opening.error == EPERM;
    opening.write_protected = opening.error == EROFS;
    return opening;
}

Opening create_unnamed(const Folder& folder) {
    constexpr int unnamed = O_TMPFILE | O_RDWR | O_CLOEXEC;
    Opening opening = opened(::openat(folder.fd.get(), ".", unnamed, 0666), unnamed);
    if (opening.file) return opening;
    // A file system without unnamed files: a private name no one else can have taken, which
    // an ending signal removes from its creation to its naming.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = ".tlv-new." + std::to_string(::getpid()) + "." + std::to_string(random());
        const EndingSignalsBlocked blocked;
        constexpr int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | open_flags;
        opening = opened(::openat(folder.fd.get(), name.c_str(), flags, 0666), flags);
        if (opening.file) {
            opening.file->temporary_name = name;
            struct stat status {};
            if (::fstat(opening.file->fd.get(), &status) == 0) {
                created_file_guard::arm_private_name(folder.fd.get(), name.c_str(), identity_of(status));
            }
            return opening;
        }
        if (opening.error != EEXIST) break;
    }
    return opening;
}

Opening give_name(const Folder& folder, File& file, std::string_view name) {
    const std::string text(name);
    Opening named;
    int result = 0;
    if (file.temporary_name.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(file.fd.get());
        result = ::linkat(AT_FDCWD, self.c_str(), folder.fd.get(), text.c_str(), AT_SYMLINK_FOLLOW);
    } else {
        result = ::renameat2(folder.fd.get(), file.temporary_name.c_str(), folder.fd.get(), text.c_str(),
                             RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // No exclusive rename here: a second name, which never replaces, then the first goes.
            result = ::linkat(folder.fd.get(), file.temporary_name.c_str(), folder.fd.get(), text.c_str(), 0);
            if (result == 0) ::unlinkat(folder.fd.get(), file.temporary_name.c_str(), 0);
        }
        if (result == 0) {
            created_file_guard::disarm_private_name();
            file.temporary_name.clear();
        }
    }
    if (result != 0) {
        named.error = static_cast<Error>(errno);
        named.name_taken = named.error == EEXIST;
    }
    return named;
}

void discard_unnamed(const Folder& folder, File& file) noexcept {
    if (!file.temporary_name.empty()) {
        ::unlinkat(folder.fd.get(), file.temporary_name.c_str(), 0);
        created_file_guard::disarm_private_name();
    }
    file.temporary_name.clear();
}

Error take_over(File& file, Purpose purpose, std::uint64_t record_length) {
    // The file is a regular one, known by then, on which the opening's O_NONBLOCK changes no
    // read, write or sync (it only kept the opening of anything else from waiting): it is left
    // as it is. A reader takes no lock.
    if (purpose == Purpose::reading) return 0;
    const int fd = file.fd.get();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return static_cast<Error>(errno == EWOULDBLOCK ? EAGAIN : errno);
    return lock_record(fd, file.status_flags, record_length);
}

}  // namespace tlv::native_io
