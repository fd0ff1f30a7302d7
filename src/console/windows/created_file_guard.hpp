// The file this run created, known to the crash handler, so that a run that dies leaves no
// empty config.tlv behind for the next run to read as a record.
#pragma once

#include <filesystem>

#include "console/record_file.hpp"

namespace tlv::created_file_guard {

// Removes the file at path while that name still refers to the file `identity` (not a
// link) and, with `only_when_empty`, it is empty: through a handle checked to be that file.
// Returns whether it was removed.
bool remove_if_same(const std::filesystem::path& path, const FileIdentity& identity, bool only_when_empty) noexcept;

// Remembers the created file until it is written or removed.
void arm(const std::filesystem::path& path, const FileIdentity& identity) noexcept;
void disarm() noexcept;
// For the crash handler: removes the remembered file while it is still this run's empty
// file. Uses no allocation.
void remove_if_untouched() noexcept;

}  // namespace tlv::created_file_guard
