// Finding and opening record files on POSIX: case-insensitive names, only regular files,
// links only of the user's own, a new file created by this run and kept open, one lock.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "console/fault.hpp"
#include "console/native_file_io.hpp"
#include "console/posix/created_file_guard.hpp"
#include "console/posix/file_faults.hpp"
#include "console/posix/native_file.hpp"

namespace tlv {

namespace {

// Every opening: never blocks (a FIFO or a device planted under the name), never becomes
// the controlling terminal, never leaks into a child.
constexpr int open_flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool is_plain_file(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// An error that refuses access, so that a narrower access mode may still be granted.
bool access_refused(int error_number) {
    return error_number == EACCES || error_number == EPERM || error_number == EROFS;
}

// Editing locks the file against a second editor.
using native_io::Purpose;

struct Opened {
    UniqueFd fd;
    RecordFile::Access access;
    int refused_write_fault;
};

// Opens for reading and writing, else writing only, else reading only; for reading, only so.
Opened open_narrowing(const std::filesystem::path& path, int extra_flags, Purpose purpose) {
    struct Mode {
        int flags;
        RecordFile::Access access;
    };
    static constexpr Mode modes[] = {
        {O_RDWR, RecordFile::Access::read_write},
        {O_WRONLY, RecordFile::Access::write_only},
        {O_RDONLY, RecordFile::Access::read_only},
    };
    int refused_write_fault = fault::path_file_access_error;
    int error_number = 0;
    for (const Mode& mode : modes) {
        if (purpose == Purpose::reading && mode.access != RecordFile::Access::read_only) continue;
        UniqueFd fd(::open(path.c_str(), mode.flags | open_flags | extra_flags));
        if (fd) return {std::move(fd), mode.access, refused_write_fault};
        error_number = errno;
        // With O_NOFOLLOW the name became a link after it was looked at.
        if (error_number == ELOOP && (extra_flags & O_NOFOLLOW)) throw Fault(fault::path_file_access_error);
        if (!access_refused(error_number)) break;
        if (mode.access == RecordFile::Access::read_write && error_number == EROFS) {
            refused_write_fault = fault::permission_denied;
        }
    }
    raise_errno_fault(error_number);
}

// Makes what was opened the program's: blocking again, and for editing locked against a
// second editor.
void take_over(const RecordFile::Native& native, Purpose purpose) {
    const int fd = native.fd.get();
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) raise_errno_fault(errno);
    if (purpose == Purpose::reading) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) throw Fault(fault::permission_denied);
        raise_errno_fault(errno);
    }
}

// What was opened, checked on its descriptor: only a regular file, whatever the name led to.
std::unique_ptr<RecordFile::Native> native_file(UniqueFd fd, const std::filesystem::path& path, bool through_link) {
    auto native = std::make_unique<RecordFile::Native>();
    native->fd = std::move(fd);
    native->path = std::filesystem::absolute(path);
    native->through_link = through_link;
    struct stat opened {};
    if (::fstat(native->fd.get(), &opened) != 0) raise_errno_fault(errno);
    if (!S_ISREG(opened.st_mode)) throw Fault(fault::path_file_access_error);
    native->identity = identity_of(opened);
    return native;
}

// A missing file, created by this run; nothing when another program made the name first.
std::unique_ptr<RecordFile::Native> create_exclusively(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | open_flags, 0666));
    if (!fd) {
        if (errno == EEXIST) return nullptr;
        raise_errno_fault(errno);
    }
    auto native = native_file(std::move(fd), path, false);
    created_file_guard::arm(native->path.c_str(), native->identity);
    try {
        take_over(*native, Purpose::editing);
    } catch (const Fault&) {
        // Locked by another program at once: the empty file made here is not left behind.
        created_file_guard::disarm();
        created_file_guard::remove_if_same(native->path.c_str(), native->identity, true);
        throw;
    }
    return native;
}

// A file that exists: a link is followed only when it is the user's own.
std::pair<std::unique_ptr<RecordFile::Native>, Opened> open_named(const std::filesystem::path& path,
                                                                   Purpose purpose) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) raise_errno_fault(errno);
    const bool through_link = S_ISLNK(named.st_mode);
    if (through_link && named.st_uid != ::geteuid()) throw Fault(fault::path_file_access_error);

    Opened opened = open_narrowing(path, through_link ? 0 : O_NOFOLLOW, purpose);
    auto native = native_file(std::move(opened.fd), path, through_link);
    take_over(*native, purpose);
    // The name may have been swapped between the look and the opening.
    if (!native_io::still_named(*native)) throw Fault(fault::path_file_access_error);
    return {std::move(native), std::move(opened)};
}

}  // namespace

std::string FileServices::find_file(std::string_view name) const {
    std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(directory_.c_str()), ::closedir);
    if (!directory) raise_errno_fault(errno);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view entry_name = entry->d_name;
        if (same_file_name(entry_name, name) && is_plain_file(directory_ / entry->d_name)) {
            names.emplace_back(entry_name);
        }
    }
    return first_of_matches(names, name);
}

bool FileServices::name_taken(std::string_view name) const {
    struct stat named {};
    return ::lstat((directory_ / name).c_str(), &named) == 0;
}

namespace native_io {

std::optional<RecordFile> create_new(const std::filesystem::path& directory, std::string_view name,
                                     int record_length) {
    auto created = create_exclusively(directory / name);
    if (!created) return std::nullopt;
    return RecordFile(std::move(created), record_length, RecordFile::Access::read_write,
                      fault::path_file_access_error, true);
}

RecordFile open_existing(const std::filesystem::path& directory, std::string_view name, int record_length,
                         Purpose purpose) {
    auto [native, opened] = open_named(directory / name, purpose);
    return RecordFile(std::move(native), record_length, opened.access, opened.refused_write_fault, false);
}

}  // namespace native_io

}  // namespace tlv
