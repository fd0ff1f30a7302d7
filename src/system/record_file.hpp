// Files of fixed-length records in one folder, with named fields over the record buffer,
// and every rule of finding, opening, writing and removing them; the platform gives only
// its primitives (native_file_io.hpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "system/file_identity.hpp"
#include "system/file_names.hpp"
#include "system/native_file_io.hpp"

namespace tlv {

class FolderListing;

using FieldList = std::vector<std::pair<std::string, int>>;

class RecordFile {
public:
    using Access = native_io::Access;
    // What the last write left in the file.
    enum class WriteOutcome { none, written, put_back, torn };
    // Where an open file lives and which file it is.
    struct Place {
        std::shared_ptr<const native_io::Folder> folder;
        std::string name;            // as stored in the folder
        FileIdentity identity;       // of the file that is open
        bool through_link = false;   // the name is a symbolic link of the user's own
    };

    RecordFile();
    // `size` is the file's length as its opening found it.
    RecordFile(native_io::FileHandle file, Place place, std::uint64_t size, int record_length, Access access,
               int refused_write_fault, bool created);
    RecordFile(RecordFile&&) noexcept;
    RecordFile& operator=(RecordFile&&) noexcept;
    ~RecordFile();

    bool is_open() const;
    // Whether this run created the file (it did not exist when the opening made it).
    bool created() const { return created_; }
    WriteOutcome last_write() const { return last_write_; }
    // Which file is open, whatever its name now says.
    const FileIdentity& identity() const { return place_.identity; }
    // The same with its birth, for telling it from a file that took a freed number.
    ExactIdentity exact_identity() const;
    // The length of the open file, for telling a file of another length from a record: as the
    // opening found it, and taken anew once this program has written to it.
    long long file_size() const;
    // How many of the record's bytes the last read found in the file (the rest read as zeros):
    // where a file's size says less than it gives, what was read tells what it holds.
    std::size_t bytes_read() const { return bytes_read_; }
    // The whole record buffer.
    const std::string& record() const { return buffer_; }

    // Lays the fields over the record buffer from byte 0, in order, each after the one before;
    // a field is then used by its index in the list, found once by its name.
    void map_fields(const FieldList& fields);
    // The index of the mapped field of that name; fault 5 when none is mapped.
    std::size_t mapped_field(std::string_view field) const;
    void read_record(int record);
    // Whether a write looks at the name first: again, or only as the opening for editing did,
    // under the lock, for a write that follows that opening at once (nothing a look between
    // them could tell from a name swapped just after the write's own look).
    enum class NameLook { again, at_opening };
    // Writes the buffer as the record into the file the name still refers to; a write that
    // fails part-way puts back what the file held.
    void write_record(int record, NameLook look = NameLook::again);
    // Writes only the fields given of the buffer, each at its place in the record, for a
    // record whose other bytes are not known (it could not be read): they stay as the file
    // holds them. A write that fails part-way puts back what it can read of the old bytes.
    void write_fields(int record, std::span<const std::size_t> fields);
    void write_fields(int record, const std::vector<std::string>& field_names);
    // The field's bytes become the text, cut to its width or filled up with blanks.
    void set_field(std::size_t field, std::string_view text);
    void set_field(std::string_view field, std::string_view text) { set_field(mapped_field(field), text); }
    // The current bytes of a field; "" while no field of that name is mapped.
    std::string field(std::size_t field) const;
    std::string field(std::string_view field) const;
    void close();
    // Whether the name still refers to the open file: not replaced, renamed over or removed.
    bool still_named() const;

    // Removes the file, which this run created, while its name still refers to it; fault 53
    // when the name no longer refers to it.
    void remove_created();
    // The same only while nothing was ever written to it, and raising nothing: the way out of
    // a run that ends unasked.
    void remove_created_if_empty() noexcept;

private:
    struct Field {
        std::string name;
        std::size_t offset;
        std::size_t width;
    };
    bool remove_created_file(bool only_when_empty) noexcept;
    // The checks before any write (open, writable, the name still the file's), and the file's
    // length then, for putting it back: at least that length, for a record known whole.
    std::uint64_t size_before_write(int record, NameLook look) const;

    native_io::FileHandle file_;
    Place place_;
    std::optional<std::uint64_t> size_;  // the length found at the opening, until a write
    std::string buffer_;
    std::vector<Field> fields_;
    Access access_ = Access::read_write;
    int refused_write_fault_ = 0;
    bool created_ = false;
    std::size_t bytes_read_ = 0;
    // What the file holds at record held_record_ as this program last read or wrote it there
    // (0: not known), which the lock keeps so: the bytes a failed write puts back.
    int held_record_ = 0;
    std::string held_;
    WriteOutcome last_write_ = WriteOutcome::none;
};

// The file services over one directory (the current directory in the program).
class FileServices {
public:
    // The folder is opened here and held: a rename of it later changes nothing. A folder
    // that cannot be opened is the fault of every service.
    explicit FileServices(const std::filesystem::path& directory = ".");

    // Whether the folder is held: the path named a folder that could be opened.
    bool holds_folder() const { return static_cast<bool>(folder_); }
    // Which folder is held, exactly; zeros when none is, or the system will not say.
    ExactIdentity folder_identity() const;
    // The folder of that name in this one, opened relative to it however deep it lies, a link
    // not followed; its services fail with its fault when it cannot be opened.
    FileServices folder_below(std::string_view name) const;
    // The folder a symbolic link of that name in this one leads to, as a path given through
    // the link reaches it.
    FileServices folder_through_link(std::string_view name) const;
    // Raises the fault of a folder that could not be opened; nothing when it is held.
    void check_held() const;
    // Whether the name is a symbolic link (a reparse point), looked at without following it.
    bool names_a_link(std::string_view name) const;
    // Reads the folder's entries once, from the folder held: from then on the openings find
    // their names in that listing, not by reading the folder again, so many files of one
    // folder cost one reading. Raises the fault of a folder that cannot be read.
    void read_listing();
    // The listing read, or none.
    const FolderListing* listing() const { return listing_.get(); }
    // Whether the name, a link to one followed, is a folder (whether or not it may be opened).
    bool names_a_folder(std::string_view name) const;
    // What exactly that name holds, a link followed: nothing, a regular file, a folder, or
    // something else (or a look that was refused).
    enum class NameHolds { nothing, file, folder, other };
    NameHolds holds(std::string_view name) const;

    // The stored name of the first regular file matching name without regard to case, or "":
    // from the listing when one was read, else from the folder read now.
    std::string find_file(std::string_view name) const;
    // How long ago, in whole seconds, the file of that name was last written; -1 when it
    // cannot be looked at.
    long long age_of(std::string_view name) const;
    // The same from the folder read now, whatever listing was read before.
    std::string find_file_anew(std::string_view name) const;
    // True when something holds exactly this name, whatever it is (a directory, a device, a
    // link): a name find_file passes over may still be taken.
    bool name_taken(std::string_view name) const;
    // Opens the file for reading and writing, else writing only, else reading only, and takes
    // an exclusive lock on it. A missing file is created empty under `name`, and that creation
    // is the open file. Only a regular file is ever opened, and a symbolic link only when it
    // belongs to the user running the program.
    RecordFile open_record_file(std::string_view name, int record_length) const;
    // Opens an existing regular file for reading only, without a lock, so that it can be read
    // while another program edits it; fault 53 when nothing holds the name. A name held by
    // something other than a regular file is refused as the opening for editing refuses it.
    // Links are followed under the same rule as for editing.
    RecordFile open_record_file_for_reading(std::string_view name, int record_length) const;
    // Opens an existing file for editing, as open_record_file does, but never creates one;
    // fault 53 when nothing holds the name.
    RecordFile open_existing_record_file(std::string_view name, int record_length) const;

    // Makes a file under `name` holding `record` whole before it has the name, so that no
    // way the run ends leaves a part of it (or nothing) under the name; never replaces what
    // holds the name meanwhile.
    struct Creation {
        bool made = false;   // false: something holds the name; nothing was written
        int fault_after = 0;  // the file is in place, but the folder could not be flushed
    };
    Creation create_with_record(std::string_view name, std::string_view record) const;

private:
    FileServices(native_io::FolderHandle folder, native_io::Error error);
    RecordFile open_found(std::string_view name, int record_length, bool editing) const;
    const native_io::Folder& folder() const;
    RecordFile open_named(std::string_view name, int record_length, native_io::Purpose purpose) const;
    RecordFile open_looked(std::string_view name, const native_io::NameLook& named, int record_length,
                           native_io::Purpose purpose) const;

    std::shared_ptr<const native_io::Folder> folder_;
    native_io::Error folder_error_ = 0;
    std::shared_ptr<const FolderListing> listing_;
};

}  // namespace tlv
