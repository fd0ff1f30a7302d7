// Files of fixed-length records in one directory, with named fields over the record buffer.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/unique_fd.hpp"

namespace tlv {

using FieldList = std::vector<std::pair<std::string, int>>;

class RecordFile {
public:
    enum class Access { read_write, write_only, read_only };

    RecordFile() = default;
    RecordFile(UniqueFd fd, std::string name, int record_length, Access access,
               int refused_write_fault, bool created);

    const std::string& name() const { return name_; }
    bool is_open() const { return static_cast<bool>(fd_); }
    Access access() const { return access_; }
    // Whether opening this file created it.
    bool created() const { return created_; }
    int record_length() const { return static_cast<int>(buffer_.size()); }
    // The length of the open file in bytes.
    long long file_size() const;

    void map_fields(const FieldList& fields);
    void read_record(int record);
    void write_record(int record);
    void set_field(std::string_view field, std::string_view text);
    // The current bytes of a field; "" while no field of that name is mapped.
    std::string field(std::string_view field) const;
    const std::string& buffer() const { return buffer_; }
    void close();

private:
    struct Field {
        std::string name;
        std::size_t offset;
        std::size_t width;
    };
    const Field* find_field(std::string_view name) const;

    UniqueFd fd_;
    std::string name_;
    std::string buffer_;
    std::vector<Field> fields_;
    Access access_ = Access::read_write;
    int refused_write_fault_ = 75;
    bool created_ = false;
};

// The file services over one directory (the current directory in the program).
class FileServices {
public:
    explicit FileServices(std::filesystem::path directory = ".") : directory_(std::move(directory)) {}

    const std::filesystem::path& directory() const { return directory_; }
    // The stored name of the first regular file matching name without regard to case, or "".
    std::string find_file(std::string_view name) const;
    // Deletes every regular file matching name; fault 53 when none does.
    void delete_file(std::string_view name) const;
    // Opens (creating it empty when missing) for reading and writing, else writing only, else
    // reading only, and takes an exclusive lock on it.
    RecordFile open_record_file(std::string_view name, int record_length) const;
    // Opens an existing regular file for reading only, without a lock, so that it can be read
    // while another program edits it; fault 53 when no file matches.
    RecordFile open_record_file_for_reading(std::string_view name, int record_length) const;
    // Removes exactly the named file, if it is there; never a fault.
    void remove_quietly(std::string_view stored_name) const;

private:
    std::vector<std::string> matching_files(std::string_view name) const;
    std::filesystem::path directory_;
};

}  // namespace tlv
