// The POSIX side of the folder held open and of an open file: their descriptors.
#pragma once

#include <sys/stat.h>

#include <string>

#include "system/file_identity.hpp"
#include "system/native_file_io.hpp"
#include "system/posix/unique_fd.hpp"

namespace tlv::native_io {

// What a file system was found not to give, learnt once for a device and passed on from a
// folder to the folders and files opened in it.
struct FileSystemFacts {
    bool no_generation = false;  // on device: FS_IOC_GETVERSION is not known there
    std::uint64_t device = 0;
};

struct Folder {
    UniqueFd fd;
    mutable FileSystemFacts facts;
    // Whether its entries were read before: the descriptor's position is then past the start.
    // A folder is listed by one thread at a time, as its one position allows.
    mutable bool listed = false;
};

struct File {
    UniqueFd fd;
    std::string temporary_name;  // a new file's private name until it takes its own
    int status_flags = 0;        // as it was opened: its access and O_NONBLOCK
    // Its identity with its birth, once a look at the open file took them: what the
    // descriptor holds never changes, so that no later look needs to take them again.
    mutable ExactIdentity born;
    mutable bool born_known = false;
    mutable FileSystemFacts facts;
};

// The folder a descriptor opened, or nothing with the opening's error (errno) in `error`.
FolderHandle held_folder(UniqueFd fd, Error& error);

inline FileIdentity identity_of(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The identity of what the descriptor holds, with its birth time and the generation of its
// number where the system gives them: not asked of a device the facts say gives none, and
// learnt into them when the system says so.
ExactIdentity exact_identity_of(int fd, FileSystemFacts& facts);

}  // namespace tlv::native_io
