// What each platform gives the record rules of record_file.cpp: the two openings under the
// platform's file rules, and about an open file positioned reads and writes, its length,
// flushing, and whether its name still refers to it. Errors are the platform's own numbers, 0
// for none; raise_native_fault turns them into fault numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "console/record_file.hpp"

namespace tlv::native_io {

using Error = std::uint32_t;  // errno and GetLastError values alike

// Editing takes the file for writing and keeps a second editor out; reading only looks, and
// leaves the file to whoever edits it.
enum class Purpose { editing, reading };

// The file under exactly this name, created by this run and kept open; nothing when another
// program made the name first.
std::optional<RecordFile> create_new(const std::filesystem::path& directory, std::string_view name,
                                     int record_length);
// The file that holds exactly this name, under the platform's rules for links and file types.
RecordFile open_existing(const std::filesystem::path& directory, std::string_view name, int record_length,
                         Purpose purpose);

struct Transfer {
    std::size_t done = 0;  // bytes moved: all of them, or those before the error
    Error error = 0;
};

bool is_open(const RecordFile::Native& file);
// Up to size bytes from offset; fewer at the end of the file, which is no error.
Transfer read_at(RecordFile::Native& file, char* data, std::size_t size, std::uint64_t offset);
// All of it, or what went before the error; a system that takes no more without saying why
// counts as a full disk.
Transfer write_at(RecordFile::Native& file, const char* data, std::size_t size, std::uint64_t offset);
Error size_of(const RecordFile::Native& file, std::uint64_t& size);
Error set_size(RecordFile::Native& file, std::uint64_t size);
Error flush(RecordFile::Native& file);
// Whether the name still refers to the open file: not replaced, renamed over or removed.
bool still_named(const RecordFile::Native& file);
// A whole record is in the file: it is no longer this run's untouched new file.
void record_written(RecordFile::Native& file);
[[noreturn]] void raise_native_fault(Error error);

}  // namespace tlv::native_io
