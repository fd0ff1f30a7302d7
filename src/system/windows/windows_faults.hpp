// Windows error codes as the fault numbers of the file services.
#pragma once

#include <cstdint>

namespace tlv {

// The fault number of a failed file operation's GetLastError code.
int fault_of_windows_error(std::uint32_t error);

[[noreturn]] void raise_windows_fault(std::uint32_t error);

}  // namespace tlv
