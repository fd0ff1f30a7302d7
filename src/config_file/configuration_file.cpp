// Opening, saving and giving up the configuration file.
#include "config_file/configuration_file.hpp"

#include "base/fault.hpp"
#include "config_file/record_layout.hpp"

namespace tlv {

void open_configuration(ConfigurationFile& file) {
    try {
        file.file_ = file.files_.open_record_file(configuration_name, record_length);
    } catch (const Fault& failure) {
        // Nothing is open: the file is new when there is none to open now.
        file.opening_fault_ = failure.fault_code;
        file.new_file_ = file.files_.find_file_anew(configuration_name).empty();
        throw;
    }
    file.opened_ = true;
    // New means made by this run: a file another program made first is an existing one.
    file.new_file_ = file.file_.created();
    file.file_.map_fields(field_list());
    file.file_.read_record(1);
    file.loaded_ = ConfigRecord(file.file_.record());
}

std::optional<ConfigRecord> ConfigurationFile::loaded_record() const {
    if (new_file_ || !loaded_) return std::nullopt;
    ConfigRecord record = *loaded_;
    // After a save that failed, the password is the one that was being saved.
    if (password_stored_) record.copy_field(1, ConfigRecord(file_.record()));
    return record;
}

void ConfigurationFile::save(const ConfigRecord& record, const FieldSet& fields) {
    // The opening failed earlier: there is nothing to write to, for the reason the user was
    // shown then (a file held by another program, say), not a failure of the device.
    if (!opened_) throw Fault(opening_fault_ != 0 ? opening_fault_ : fault::device_fault);
    password_stored_ = password_stored_ || fields[1];
    write_configuration_fields(file_, record, fields);
    file_.close();
}

void close_configuration(ConfigurationFile& file) { file.file_.close(); }

void remove_new_configuration(ConfigurationFile& file) {
    // Only the exact file this run created, and only while its name still refers to it:
    // never a file of another letter case or one that another program put there.
    if (!file.new_file_) return;
    if (!file.opened_) throw Fault(fault::file_not_found);  // none was made
    file.file_.remove_created();
}

void abandon_configuration(ConfigurationFile& file) {
    try {
        file.file_.close();
    } catch (const Fault&) {
    }
    if (file.opened_) file.file_.remove_created_if_empty();
}

}  // namespace tlv
