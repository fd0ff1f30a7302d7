// Closing of an owned file descriptor.
#include "system/posix/unique_fd.hpp"

#include <unistd.h>

namespace tlv {

void Descriptor::close(int fd) noexcept { ::close(fd); }

}  // namespace tlv
