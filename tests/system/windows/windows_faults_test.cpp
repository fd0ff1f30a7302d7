// GetLastError codes to fault numbers.
#include <gtest/gtest.h>
#include <windows.h>

#include "system/windows/windows_faults.hpp"

namespace tlv {
namespace {

// Runs a table of GetLastError codes through fault_of_windows_error and compares each result with
// the fault number expected for it.
TEST(WindowsFaults, EachErrorHasItsFaultNumber) {
    // A missing file (53) is kept apart from a missing path (76). ERROR_SUCCESS gives 57, so a
    // failure that left no error code still comes out as a fault.
    const std::pair<DWORD, int> cases[] = {
        {ERROR_FILE_NOT_FOUND, 53},    {ERROR_DISK_FULL, 61},        {ERROR_HANDLE_DISK_FULL, 61},
        {ERROR_TOO_MANY_OPEN_FILES, 67}, {ERROR_SHARING_VIOLATION, 70}, {ERROR_LOCK_VIOLATION, 70},
        {ERROR_WRITE_PROTECT, 70},     {ERROR_NOT_READY, 71},        {ERROR_CRC, 72},
        {ERROR_SECTOR_NOT_FOUND, 72},  {ERROR_SEEK, 72},             {ERROR_READ_FAULT, 72},
        {ERROR_WRITE_FAULT, 72},       {ERROR_ACCESS_DENIED, 75},    {ERROR_PATH_NOT_FOUND, 76},
        {ERROR_INVALID_NAME, 76},      {ERROR_BAD_PATHNAME, 76},     {ERROR_FILENAME_EXCED_RANGE, 76},
        {ERROR_DIRECTORY, 76},         {ERROR_NOT_ENOUGH_MEMORY, 7}, {ERROR_OUTOFMEMORY, 7},
        {ERROR_GEN_FAILURE, 57},      {ERROR_INVALID_HANDLE, 57},
        {ERROR_SUCCESS, 57},
    };
    // Several codes share one number, so the failing code is printed to tell the rows apart.
    for (const auto& [error, fault_code] : cases) EXPECT_EQ(fault_of_windows_error(error), fault_code) << error;
}

}  // namespace
}  // namespace tlv
