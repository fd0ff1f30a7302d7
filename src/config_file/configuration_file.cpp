// Opening, saving and giving up the configuration file.
#include "config_file/configuration_file.hpp"

#include <vector>

#include "config_file/record_layout.hpp"
#include "console/fault.hpp"
#include "console/precondition.hpp"

namespace tlv {

void ConfigurationFile::open(Console& console) {
    try {
        file_ = console.open_record_file(configuration_name, record_length);
    } catch (const Fault& failure) {
        // Nothing is open: the file is new when there is none to open.
        opening_fault_ = failure.fault_code;
        new_file_ = console.find_file(configuration_name).empty();
        throw;
    }
    opened_ = true;
    // New means made by this run: a file another program made first is an existing one.
    new_file_ = file_.created();
    file_.map_fields(field_list());
    file_.read_record(1);
    loaded_ = mapped_record(file_);
}

std::optional<std::string> ConfigurationFile::loaded_record() const {
    if (new_file_ || !loaded_) return std::nullopt;
    std::string record = *loaded_;
    // After a save that failed, the password is the one that was being saved.
    const FieldPlace password = field_place(1);
    if (password_stored_) record.replace(password.offset, password.width, file_.field(password.name));
    return record;
}

void ConfigurationFile::save(const FieldUpdates& fields) {
    // The opening failed earlier: there is nothing to write to, for the reason the user was
    // shown then (a file held by another program, say), not a failure of the device.
    if (!opened_) throw Fault(opening_fault_ != 0 ? opening_fault_ : fault::device_fault);
    std::vector<std::string> given;
    for (int p = 1; p <= parameter_count; ++p) {
        if (!fields[p]) continue;
        const FieldPlace place = field_place(p);
        expects(fields[p]->size() == place.width, "a field's bytes fill its width");
        file_.set_field(place.name, *fields[p]);
        given.emplace_back(place.name);
    }
    password_stored_ = password_stored_ || fields[1].has_value();
    if (given.size() == static_cast<std::size_t>(parameter_count)) {
        file_.write_record(1);
    } else {
        file_.write_fields(1, given);
    }
    file_.close();
}

void ConfigurationFile::close() { file_.close(); }

void ConfigurationFile::remove_if_new() {
    // Only the exact file this run created, and only while its name still refers to it:
    // never a file of another letter case or one that another program put there.
    if (!new_file_) return;
    if (!opened_) throw Fault(fault::file_not_found);  // none was made
    file_.remove_created(false, false);
}

void ConfigurationFile::abandon() {
    try {
        file_.close();
    } catch (const Fault&) {
    }
    if (opened_) file_.remove_created(true, true);
}

}  // namespace tlv
