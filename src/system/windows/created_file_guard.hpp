// The file this run created, known to the crash handler and the console-control handler, so
// that a run that dies leaves no empty config.tlv behind for the next run to read as a record.
#pragma once

#include <windows.h>

#include <filesystem>

#include "system/file_identity.hpp"

namespace tlv::created_file_guard {

// Marks the file that `handle` holds (opened with DELETE access) for deletion while it is
// the file `identity`, not a link, and, with `only_when_empty`, empty. It goes when the last
// handle to it closes. Returns whether it was marked.
bool remove_through(HANDLE handle, const FileIdentity& identity, bool only_when_empty) noexcept;
// The same through a handle of its own on the name: for a file no longer held open.
bool remove_if_same(const std::filesystem::path& path, const FileIdentity& identity, bool only_when_empty) noexcept;

// Remembers the created file, held open through `handle` (with DELETE access: while it is
// open no other handle may delete it), until it is written or removed.
void arm(HANDLE handle, const std::filesystem::path& path, const FileIdentity& identity) noexcept;
// The file holds a whole record: it stays. A handler that marked it meanwhile is undone.
void written() noexcept;
// The handle is about to be closed: from now on the guard goes by the name.
void closing() noexcept;
// The program removed the file itself.
void forget() noexcept;

// For the crash handler and the console-control handler, which may run on a thread of its
// own: marks the remembered file for deletion while it is still this run's empty file. Uses
// no allocation; waits at most a moment for the program's own thread to finish with it.
void remove_if_untouched() noexcept;

// The private name a new file is made under before it takes its own, held open through
// `handle` (with DELETE access) from its creation to its naming: removed by an ending event
// whatever it holds, while it is still this run's file.
void arm_private_name(HANDLE handle, const std::filesystem::path& path, const FileIdentity& identity) noexcept;
// The handle is about to be closed (for the move to the name): from now on by the name.
void private_name_closing() noexcept;
// It took its name, or the program removed it itself.
void forget_private_name() noexcept;
// For the handlers, as remove_if_untouched.
void remove_private_name() noexcept;

}  // namespace tlv::created_file_guard
