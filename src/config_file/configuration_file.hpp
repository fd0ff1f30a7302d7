// The configuration file of one run: the open record file, whether this run created it, why
// it could not be opened, and what is known of its record.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "console/console.hpp"
#include "console/record_file.hpp"
#include "model/catalogue.hpp"

namespace tlv {

// For each parameter 1 to 16 the bytes its field is to be saved as; nothing where the field is
// to stay as the file holds it.
using FieldUpdates = std::array<std::optional<std::string>, parameter_count + 1>;

class ConfigurationFile {
public:
    // Opens config.tlv for editing, creating it empty when missing (new then means that this
    // run made it), and reads record 1. A fault of the opening or of the reading is raised
    // once what is known has been noted: the record is then not known.
    void open(Console& console);

    bool is_new() const { return new_file_; }
    // Why the file could not be opened; 0 when it was.
    int opening_fault() const { return opening_fault_; }
    // The record the value texts are filled from: as read at the opening, the password as the
    // last save put it into the record. Nothing when the file is new (its texts are the
    // defaults) or its record could not be read.
    std::optional<std::string> loaded_record() const;

    // Writes the fields given: the whole record when every field is, else only those, each at
    // its place; then closes the file. A failed write leaves the file open for another try.
    void save(const FieldUpdates& fields);
    RecordFile::WriteOutcome last_write() const { return file_.last_write(); }

    // The refusal: closing, then (for a new file) removing the file this run created while
    // its name still refers to it; fault 53 when it does not, or none was made.
    void close();
    void remove_if_new();
    // For a run that ends without either ending: closes the file and removes it when this run
    // created it and wrote nothing to it. Raises nothing.
    void abandon();

private:
    RecordFile file_;
    bool opened_ = false;
    bool new_file_ = false;
    int opening_fault_ = 0;
    std::optional<std::string> loaded_;  // the record as read at the opening
    bool password_stored_ = false;       // a save put the password into the record buffer
};

}  // namespace tlv
