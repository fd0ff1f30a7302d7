// Linux error numbers as the fault numbers of the file services.
#pragma once

namespace tlv {

// The fault number of a failed file operation; ENOENT counts as a missing path.
int fault_of_errno(int error_number);

[[noreturn]] void raise_errno_fault(int error_number);

}  // namespace tlv
