// The descriptor slot of the shared file header holds a Windows handle here.
#include <windows.h>

#include "console/unique_fd.hpp"

namespace tlv {

void UniqueFd::reset() {
    if (fd_ >= 0) CloseHandle(LongToHandle(fd_));
    fd_ = -1;
}

}  // namespace tlv
