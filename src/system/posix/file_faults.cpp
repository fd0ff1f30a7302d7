// The table from Linux error numbers to fault numbers.
#include "system/posix/file_faults.hpp"

#include <array>
#include <cerrno>
#include <utility>

#include "base/fault.hpp"

namespace tlv {

// Turns an errno value into a fault number by searching a fixed table in which several errors
// share one fault, and throws that number as a `Fault` for callers that cannot go on.
int fault_of_errno(int error_number) {
    static_assert(EWOULDBLOCK == EAGAIN, "one row serves both");
    // The size must equal the number of rows: a larger one would add {0, 0} rows, and error 0
    // would then match and return 0.
    static constexpr std::array<std::pair<int, int>, 20> table{{
        {ENOSPC, fault::disk_full},          {EDQUOT, fault::disk_full},
        {EFBIG, fault::disk_full},           {EMFILE, fault::too_many_files},
        {ENFILE, fault::too_many_files},     {EROFS, fault::permission_denied},
        {ETXTBSY, fault::permission_denied}, {EAGAIN, fault::permission_denied},
        {ENXIO, fault::device_unavailable},
        {ENODEV, fault::device_unavailable}, {ENOMEDIUM, fault::device_unavailable},
        {EIO, fault::disk_media_error},      {EACCES, fault::path_file_access_error},
        {EPERM, fault::path_file_access_error}, {EISDIR, fault::path_file_access_error},
        {ENOTDIR, fault::path_not_found},    {ENAMETOOLONG, fault::path_not_found},
        {ELOOP, fault::path_not_found},      {ENOENT, fault::path_not_found},
        {ENOMEM, fault::out_of_memory},
    }};
    for (const auto& [error, code] : table) {
        if (error == error_number) return code;
    }
    // Errors without a row end here, EINVAL for example, and so does 0.
    return fault::device_fault;
}

// Throws whatever it is given: even 0 raises `device_fault`, so call it only after a failure.
void raise_errno_fault(int error_number) { throw Fault(fault_of_errno(error_number)); }

}  // namespace tlv
