// The POSIX side of an open record file: its descriptor, its path and which file it is.
#pragma once

#include <sys/stat.h>

#include <filesystem>

#include "console/record_file.hpp"
#include "console/unique_fd.hpp"

namespace tlv {

struct RecordFile::Native {
    UniqueFd fd;
    std::filesystem::path path;  // the directory and the stored name
    FileIdentity identity;       // of the file the descriptor holds
    bool through_link = false;   // the name is a symbolic link of the user's own
};

inline FileIdentity identity_of(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace tlv
