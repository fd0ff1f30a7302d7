// The openings of a configuration file that both programs share, over the file services:
// reading one, opening one to write it, making a new one whole before it has its name, and
// writing all fields of a record or some.
#pragma once

#include <array>
#include <string_view>

#include "config_file/config_record.hpp"
#include "model/catalogue.hpp"
#include "system/record_file.hpp"

namespace tlv {

// For each parameter 1 to 16 whether its field is to be written.
using FieldSet = std::array<bool, parameter_count + 1>;

// What a file held when it was read.
struct StoredRecord {
    ConfigRecord record;        // the bytes the file did not give read as zeros
    bool known = true;          // false: the record could not be read (replacing it needs none)
    long long file_length = 0;  // as the file's size says
    long long read_length = 0;  // the bytes of the record that reading found

    friend bool operator==(const StoredRecord&, const StoredRecord&) = default;
};

// Reads record 1 without a lock and without creating anything; raises the file's fault.
StoredRecord read_configuration(const FileServices& files, std::string_view name);

// An existing configuration file, opened to be written, and what it held.
class ConfigurationEdit {
public:
    enum class Purpose {
        looking,    // for reading only: nothing will be written (a dry run)
        changing,   // for editing: what is written depends on what it holds
        replacing,  // for editing: the whole record is written whatever it holds
    };
    // Opens the file, never creating it, and reads record 1. Raises the file's fault, but
    // when replacing, a record that cannot be read is only not known.
    ConfigurationEdit(const FileServices& files, std::string_view name, Purpose purpose);

    const StoredRecord& stored() const { return stored_; }
    // Writes the whole record at byte 0, which also makes a short file whole, then closes the
    // file. A write that stops part-way puts back what the file held where it can. For a
    // write that follows the opening at once: the name is not looked at again, as the opening
    // did under the lock.
    void write(const ConfigRecord& record);
    RecordFile::WriteOutcome last_write() const { return file_.last_write(); }
    const FileIdentity& identity() const { return file_.identity(); }
    ExactIdentity exact_identity() const { return file_.exact_identity(); }

private:
    RecordFile file_;
    StoredRecord stored_;
};

// Makes the file under `name` holding the record whole before it has the name; never
// replaces what holds the name meanwhile.
FileServices::Creation create_configuration(const FileServices& files, std::string_view name,
                                            const ConfigRecord& record);

// Puts the fields given of the record into an open file mapped with field_list and writes
// them: the whole record when every field is given, else each at its place; the name looked
// at first unless `look` says the opening did just now.
void write_configuration_fields(RecordFile& file, const ConfigRecord& record, const FieldSet& fields,
                                RecordFile::NameLook look = RecordFile::NameLook::again);

}  // namespace tlv
