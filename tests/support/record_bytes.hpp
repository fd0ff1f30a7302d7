// Bytes for record-file checks: a pattern that differs from place to place, so that a byte
// out of place shows, and the record a file read last, whole.
#pragma once

#include <cstddef>
#include <string>

#include "system/record_file.hpp"

namespace tlv::testing {

inline std::string byte_pattern(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>(i * 7 + 1);
    return bytes;
}

// The record read last, through one field over all of its 36 bytes.
inline std::string whole_record(RecordFile& file) {
    file.map_fields({{"all", 36}});
    return file.field("all");
}

}  // namespace tlv::testing
