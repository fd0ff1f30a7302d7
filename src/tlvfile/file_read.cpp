// Reading one file a walk found, whatever it raises kept.
#include "tlvfile/file_read.hpp"

#include "tlvfile/fault_of.hpp"

namespace tlv {

FileRead read_found(const FoundFile& found) {
    FileRead read;
    try {
        read.fault = fault_of([&] { read.stored = read_stored_values(found.file); });
    } catch (...) {
        read.failure = std::current_exception();
    }
    return read;
}

}  // namespace tlv
