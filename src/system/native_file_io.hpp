// What each platform gives the record rules of record_file.cpp and the folder listing, and
// nothing more: the folder held open and the folders in it, its entries, a look at a name
// before anything opens it, an exclusive creation, one opening of an existing file for one
// access, and for an open file positioned reads and writes, its facts, flushing, closing and
// removal by identity. The order of these and every rule over them are record_file.cpp's
// and folder_listing.cpp's. Errors are the platform's own numbers, 0 for none;
// raise_native_fault turns them into fault numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "system/file_identity.hpp"
#include "system/folder_entry.hpp"

namespace tlv::native_io {

using Error = std::uint32_t;  // errno and GetLastError values alike

enum class Access { read_write, write_only, read_only };
// Editing takes the file for writing and keeps a second editor out; reading only looks, and
// leaves the file to whoever edits it.
enum class Purpose { editing, reading };

struct Folder;  // the platform's: the folder, held open for the whole run
struct File;    // the platform's: an open file
struct FolderCloser {
    void operator()(Folder* folder) const noexcept;
};
struct FileCloser {
    void operator()(File* file) const noexcept;
};
using FolderHandle = std::unique_ptr<Folder, FolderCloser>;
using FileHandle = std::unique_ptr<File, FileCloser>;

// The folder at path, held so that a rename of it changes nothing: found through its handle
// from then on (POSIX, where a path too long to take whole is followed a part at a time), or
// kept from being renamed (Windows).
FolderHandle open_folder(const std::filesystem::path& path, Error& error);
// The folder of that name in the held one, held the same way and reached from it, however
// deep it lies; a link is not followed (POSIX).
FolderHandle open_folder_below(const Folder& parent, std::string_view name, Error& error);
// The folder a symbolic link of that name in the held one leads to, held the same way.
FolderHandle open_folder_through_link(const Folder& parent, std::string_view name, Error& error);
// Every entry but "." and "..", each with what it is, a link not followed; a listing that
// stops part-way is an error, for it would answer for names it never saw.
Error read_entries(const Folder& folder, std::vector<FolderEntry>& entries);
// Whether the link of that name in the folder leads to a file a find may match.
bool link_leads_to_file(const Folder& folder, std::string_view name);
// What a name holds, looked at without opening it.
struct NameLook {
    Error error = 0;             // the look failed, for another reason than that nothing is there
    bool exists = false;         // anything holds the name
    bool link = false;           // a symbolic link (a reparse point)
    bool link_users_own = false;
    bool target_exists = false;  // what the link leads to, or the name itself, is there
    bool regular = false;        // an ordinary file, nothing else
    bool folder = false;         // a folder
    bool foreign_hard_link = false;  // one of several names of another user's file
    FileIdentity identity;       // of what it leads to
    std::int64_t modified = 0;   // when what it leads to was last written: seconds since 1970, UTC
};
NameLook look(const Folder& folder, std::string_view name);

// One attempt at an opening; the file, or why not.
struct Opening {
    FileHandle file;
    Error error = 0;
    bool access_refused = false;   // a narrower access may still be granted
    bool write_protected = false;  // refused by the medium, not by the file's rights
    bool name_taken = false;       // the exclusive creation found the name taken
    bool became_link = false;      // the name turned into a link after it was looked at
};
// A new file under exactly this name, for reading and writing, made by this run; known to
// the platform's crash cleanup from the moment it exists.
Opening create_new(const Folder& folder, std::string_view name);
// The file that holds the name, for the access asked; a link only with follow_link.
Opening open_existing(const Folder& folder, std::string_view name, Access access, Purpose purpose,
                      bool follow_link);
// A file in the folder that has no name yet (or a private one): the bytes of a new file go
// there whole before it takes its name.
Opening create_unnamed(const Folder& folder);
// Gives the unnamed file the name, never replacing what holds it; name_taken when something does.
Opening give_name(const Folder& folder, File& file, std::string_view name);
// Takes away what create_unnamed made, when it never got its name.
void discard_unnamed(const Folder& folder, File& file) noexcept;
Error flush_folder(const Folder& folder);
// Which folder is held, exactly; zeros when the system will not say.
ExactIdentity exact_identity(const Folder& folder);
// A folder opened from another knows what that one learnt of their file system (that it
// draws no generations, say), so that it is not asked again for each folder and file.
void take_file_system_facts(Folder& below, const Folder& above);

// What an open file is.
struct FileFacts {
    Error error = 0;
    bool regular = false;  // an ordinary file on a disk
    FileIdentity identity;
    std::uint64_t size = 0;
};
FileFacts facts_of(const File& file);
// Which file is open, exactly; zeros when the system will not say.
ExactIdentity exact_identity(const File& file);
// Makes an opened regular file the program's: for editing locked against every other editor,
// however it locks, over the first `record_length` bytes at least; for reading as it was
// opened. Its flags are left as opened, for no read or write of a regular file waits.
Error take_over(File& file, Purpose purpose, std::uint64_t record_length);

struct Transfer {
    std::size_t done = 0;  // bytes moved: all of them, or those before the error
    Error error = 0;
};
// Up to size bytes from offset; fewer at the end of the file, which is no error.
Transfer read_at(File& file, char* data, std::size_t size, std::uint64_t offset);
// All of it, or what went before the error; a system that takes no more without saying why
// counts as a full disk.
Transfer write_at(File& file, const char* data, std::size_t size, std::uint64_t offset);
Error set_size(File& file, std::uint64_t size);
Error flush(File& file);
// Closes the file, the handle given up whatever the outcome.
Error close(FileHandle file);

// A whole record is in the file this run created: it stays, whichever way the run ends.
void created_written() noexcept;
// Removes the file this run created while the name still refers to it (identity) and, with
// only_when_empty, it is empty; through the open file when there still is one. The crash
// cleanup forgets it either way. Whether it was removed.
bool remove_created(const Folder& folder, std::string_view name, File* open_file, const FileIdentity& identity,
                    bool only_when_empty) noexcept;

[[noreturn]] void raise_native_fault(Error error);

}  // namespace tlv::native_io
