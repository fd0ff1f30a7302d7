// The file this run created, known to the crash-signal handlers, so that a run that dies
// leaves no empty config.tlv behind for the next run to read as a record.
#pragma once

#include "system/file_identity.hpp"

namespace tlv::created_file_guard {

// Async-signal-safe: removes the file `name` in the folder `folder_fd` while that name still
// refers to the file `identity` (a regular file, not a link) and, with `only_when_empty`, it
// is empty. Returns whether it was removed.
bool remove_if_same(int folder_fd, const char* name, const FileIdentity& identity, bool only_when_empty) noexcept;

// Remembers the created file until it is written or removed, with a descriptor of its folder
// of its own, its removal armed as a cleanup of the signals that end a run.
void arm(int folder_fd, const char* name, const FileIdentity& identity) noexcept;
void disarm() noexcept;
// Async-signal-safe, the cleanup the signal handlers run: removes the remembered file while it is
// still this run's empty file.
void remove_if_untouched() noexcept;

// The private name a new file is made under before it takes its own: remembered from its
// creation to its naming, its removal (whatever the file holds, while the name still refers
// to it) armed as a cleanup of its own.
void arm_private_name(int folder_fd, const char* name, const FileIdentity& identity) noexcept;
void disarm_private_name() noexcept;
// Async-signal-safe, the cleanup the signal handlers run.
void remove_private_name() noexcept;

}  // namespace tlv::created_file_guard
