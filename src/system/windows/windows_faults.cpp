// The table from GetLastError codes to fault numbers.
#include "system/windows/windows_faults.hpp"

#include <windows.h>

#include <array>
#include <utility>

#include "base/fault.hpp"

namespace tlv {

// Turns a GetLastError code into a fault number by scanning a constant table from the top, and can
// throw that number as a Fault. A code that the table lacks becomes device_fault, ERROR_SUCCESS
// included.
int fault_of_windows_error(std::uint32_t error) {
    // Several codes share a fault, so the mapping can't be reversed. The size is written out: a
    // new row needs the 21 raised, and a spare slot would be {0, 0}, which matches code 0.
    static constexpr std::array<std::pair<DWORD, int>, 21> table{{
        {ERROR_FILE_NOT_FOUND, fault::file_not_found},
        {ERROR_DISK_FULL, fault::disk_full},
        {ERROR_HANDLE_DISK_FULL, fault::disk_full},
        {ERROR_TOO_MANY_OPEN_FILES, fault::too_many_files},
        {ERROR_SHARING_VIOLATION, fault::permission_denied},
        {ERROR_LOCK_VIOLATION, fault::permission_denied},
        {ERROR_WRITE_PROTECT, fault::permission_denied},
        {ERROR_NOT_READY, fault::device_unavailable},
        {ERROR_CRC, fault::disk_media_error},
        {ERROR_SEEK, fault::disk_media_error},
        {ERROR_SECTOR_NOT_FOUND, fault::disk_media_error},
        {ERROR_WRITE_FAULT, fault::disk_media_error},
        {ERROR_READ_FAULT, fault::disk_media_error},
        {ERROR_ACCESS_DENIED, fault::path_file_access_error},
        {ERROR_PATH_NOT_FOUND, fault::path_not_found},
        {ERROR_INVALID_NAME, fault::path_not_found},
        {ERROR_BAD_PATHNAME, fault::path_not_found},
        {ERROR_FILENAME_EXCED_RANGE, fault::path_not_found},
        {ERROR_DIRECTORY, fault::path_not_found},
        {ERROR_NOT_ENOUGH_MEMORY, fault::out_of_memory},
        {ERROR_OUTOFMEMORY, fault::out_of_memory},
    }};
    for (const auto& [code, fault_code] : table) {
        if (code == error) return fault_code;
    }
    return fault::device_fault;
}

// Taking the code as an argument lets the caller read GetLastError before another call overwrites
// it.
void raise_windows_fault(std::uint32_t error) { throw Fault(fault_of_windows_error(error)); }

}  // namespace tlv
