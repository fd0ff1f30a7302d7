// Files of fixed-length records in one directory, with named fields over the record buffer.
// The fields are plain C++; the opening, reading and writing are the platform's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tlv {

using FieldList = std::vector<std::pair<std::string, int>>;

// Which file a name refers to: device (or volume) and file number.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class RecordFile {
public:
    enum class Access { read_write, write_only, read_only };
    // What the last write left in the file.
    enum class WriteOutcome { none, written, put_back, torn };
    // The platform's open file: its handle and where it lives.
    struct Native;

    RecordFile();
    RecordFile(std::unique_ptr<Native> native, int record_length, Access access, int refused_write_fault,
               bool created);
    RecordFile(RecordFile&&) noexcept;
    RecordFile& operator=(RecordFile&&) noexcept;
    ~RecordFile();

    bool is_open() const;
    // Whether this run created the file (it did not exist when the opening made it).
    bool created() const { return created_; }
    WriteOutcome last_write() const { return last_write_; }
    // The length of the open file, for telling a file of another length from a record.
    long long file_size() const;

    void map_fields(const FieldList& fields);
    void read_record(int record);
    // Writes the buffer as the record into the file the name still refers to; a write that
    // fails part-way puts back what the file held.
    void write_record(int record);
    // Writes only the named fields of the buffer, each at its place in the record, for a
    // record whose other bytes are not known (it could not be read): they stay as the file
    // holds them. A write that fails part-way puts back what it can read of the old bytes.
    void write_fields(int record, const std::vector<std::string>& field_names);
    void set_field(std::string_view field, std::string_view text);
    // The current bytes of a field; "" while no field of that name is mapped.
    std::string field(std::string_view field) const;
    void close();

    // Removes the file, which this run created, while its name still refers to it and (with
    // `only_when_empty`) nothing was ever written to it. Fault 53 when the name no longer
    // refers to it; `quietly` raises nothing.
    void remove_created(bool only_when_empty, bool quietly);

private:
    struct Field {
        std::string name;
        std::size_t offset;
        std::size_t width;
    };
    const Field* find_field(std::string_view name) const;

    std::unique_ptr<Native> native_;
    std::string buffer_;
    std::vector<Field> fields_;
    Access access_ = Access::read_write;
    int refused_write_fault_ = 0;
    bool created_ = false;
    WriteOutcome last_write_ = WriteOutcome::none;
};

// Whether a stored name is `name` without regard to case: the 26 letters only, every other
// byte as it is.
bool same_file_name(std::string_view stored, std::string_view name);
// Of the stored names that match `name`, the one a find takes: the exact spelling first, then
// a fixed order, so that "first" means the same every run; "" when there are none.
std::string first_of_matches(const std::vector<std::string>& matches, std::string_view name);

// The file services over one directory (the current directory in the program).
class FileServices {
public:
    explicit FileServices(std::filesystem::path directory = ".") : directory_(std::move(directory)) {}

    // The stored name of the first regular file matching name without regard to case, or "".
    std::string find_file(std::string_view name) const;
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

    // For tests of a race: runs after the file was found missing, before it is created.
    std::function<void()> before_create;

private:
    RecordFile open_found(std::string_view name, int record_length, bool editing) const;

    std::filesystem::path directory_;
};

}  // namespace tlv
