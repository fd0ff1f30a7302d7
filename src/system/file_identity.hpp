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

}  // namespace tlv
