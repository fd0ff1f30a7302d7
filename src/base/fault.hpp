// The one exception type of the services: a fault with the number the error trap reports.
#pragma once

#include <stdexcept>
#include <string>

namespace tlv {

class Fault : public std::runtime_error {
public:
    explicit Fault(int code)
        : std::runtime_error("fault " + std::to_string(code)), fault_code(code) {}
    int fault_code;
};

// The fault of a file that another program holds locked (fault 70, as any refused access):
// the one a writer may wait out.
class HeldByAnother : public Fault {
public:
    HeldByAnother();
};

// Fault numbers the services raise.
namespace fault {
inline constexpr int illegal_function_call = 5;
inline constexpr int out_of_memory = 7;
inline constexpr int file_not_found = 53;
inline constexpr int device_fault = 57;
inline constexpr int disk_full = 61;
inline constexpr int too_many_files = 67;
inline constexpr int permission_denied = 70;
inline constexpr int device_unavailable = 71;
inline constexpr int disk_media_error = 72;
inline constexpr int path_file_access_error = 75;
inline constexpr int path_not_found = 76;
}  // namespace fault

inline HeldByAnother::HeldByAnother() : Fault(fault::permission_denied) {}

// What a fault number means, for the report with which a run may end.
const char* fault_meaning(int code);

}  // namespace tlv
