// The configuration file of one run: the open record file, whether this run created it, why
// it could not be opened, and what is known of its record; and the openings of it.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "config_file/config_record.hpp"
#include "config_file/record_openings.hpp"
#include "model/catalogue.hpp"
#include "system/record_file.hpp"

namespace tlv {

class ConfigurationFile {
public:
    // Over the file services of the program's folder; nothing is opened yet.
    explicit ConfigurationFile(FileServices files) : files_(std::move(files)) {}

    bool is_new() const { return new_file_; }
    // Why the file could not be opened; 0 when it was.
    int opening_fault() const { return opening_fault_; }
    // The record the value texts are filled from: as read at the opening, the password as the
    // last save put it into the record. Nothing when the file is new (its texts are the
    // defaults) or its record could not be read.
    std::optional<ConfigRecord> loaded_record() const;

    // Writes the fields given of the record: the whole record when every field is, else only
    // those, each at its place; then closes the file. A failed write leaves the file open for
    // another try.
    void save(const ConfigRecord& record, const FieldSet& fields);
    RecordFile::WriteOutcome last_write() const { return file_.last_write(); }

    friend void open_configuration(ConfigurationFile& file);
    friend void close_configuration(ConfigurationFile& file);
    friend void remove_new_configuration(ConfigurationFile& file);
    friend void abandon_configuration(ConfigurationFile& file);

private:
    FileServices files_;
    RecordFile file_;
    bool opened_ = false;
    bool new_file_ = false;
    int opening_fault_ = 0;
    std::optional<ConfigRecord> loaded_;  // the record as read at the opening
    bool password_stored_ = false;        // a save put the password into the record buffer
};

// Opens config.tlv for editing, creating it empty when missing (new then means that this
// run made it), and reads record 1. A fault of the opening or of the reading is raised once
// what is known has been noted: the record is then not known.
void open_configuration(ConfigurationFile& file);
// The refusal: closing, then (for a new file) removing the file this run created while its
// name still refers to it; fault 53 when it does not, or none was made. The answer stands
// between the two.
void close_configuration(ConfigurationFile& file);
void remove_new_configuration(ConfigurationFile& file);
// For a run that ends without either ending: closes the file and removes it when this run
// created it and wrote nothing to it, so that no empty file is left behind. Raises nothing.
void abandon_configuration(ConfigurationFile& file);

}  // namespace tlv
