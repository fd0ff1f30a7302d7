// Closing of an owned file descriptor.
#include "system/posix/unique_fd.hpp"

#include <unistd.h>

namespace tlv {

void UniqueFd::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace tlv
