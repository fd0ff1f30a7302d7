// Plain-words meanings of the fault numbers, for reports outside the screen.
#include "base/fault.hpp"

#include <array>
#include <utility>

namespace tlv {

// Finds the text by a linear search of a constant table and returns a string literal, so the
// pointer is never null and stays valid for the whole run. A number without a row gets the general
// text: 53 gives "file not found", 54 "unexpected fault".
const char* fault_meaning(int code) {
    // Keep the 11 equal to the number of rows: too small does not compile, too large adds pairs
    // with number 0 and a null text.
    static constexpr std::array<std::pair<int, const char*>, 11> meanings{{
        {fault::illegal_function_call, "a service was given an argument it refuses"},
        {fault::out_of_memory, "out of memory"},
        {fault::file_not_found, "file not found"},
        {fault::device_fault, "device or system failure"},
        {fault::disk_full, "the disk is full or the file too large"},
        {fault::too_many_files, "too many open files"},
        {fault::permission_denied, "write-protected, or locked by another program"},
        {fault::device_unavailable, "the device is not ready"},
        {fault::disk_media_error, "input/output error on the disk"},
        {fault::path_file_access_error, "access to the file refused"},
        {fault::path_not_found, "path not found"},
    }};
    for (const auto& [number, text] : meanings) {
        if (number == code) return text;
    }
    return "unexpected fault";
}

}  // namespace tlv
