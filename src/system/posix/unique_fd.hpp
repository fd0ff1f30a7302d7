// Owns one file descriptor and closes it when it goes.
#pragma once

#include "system/owned_handle.hpp"

namespace tlv {

struct Descriptor {
    using Handle = int;
    static constexpr int none() { return -1; }
    static constexpr bool valid(int fd) { return fd >= 0; }
    static void close(int fd) noexcept;
};

using UniqueFd = OwnedHandle<Descriptor>;

}  // namespace tlv
