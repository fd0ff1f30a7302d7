// Which file a name refers to, whatever the name: the same file under two names, or a file
// put in another's place, told apart by device (or volume) and file number.
#pragma once

#include <cstdint>

namespace tlv {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity and the birth of a file or folder: when it was made, and the generation its
// file system drew for it, where the system tells them. A file made in the place of a removed
// one may take the freed number at once; its birth still tells it from the one removed. Taken where a later pass must know it reached the very file an earlier one read.
struct ExactIdentity {
    FileIdentity identity;
    std::uint64_t birth = 0;       // nanoseconds since 1970 (Windows: its 100 ns since 1601); 0 untold
    std::uint64_t generation = 0;  // drawn by the file system for each file it makes; 0 untold
    friend bool operator==(const ExactIdentity&, const ExactIdentity&) = default;
};

}  // namespace tlv
