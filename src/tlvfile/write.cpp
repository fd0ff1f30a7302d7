// Writing configuration files from NAME=VALUE arguments.
#include "tlvfile/write.hpp"

#include <string>

#include "config_file/load_save.hpp"
#include "config_file/record_layout.hpp"
#include "console/fault.hpp"
#include "tlvfile/assignments.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/stored_values.hpp"

namespace tlv {

namespace {

// One line for each refused argument; true when there was any, and then nothing is written.
bool refused(const Assignments& assignments, std::ostream& err) {
    for (const std::string& problem : assignments.problems) err << "tlvfile: " << problem << "\n";
    return !assignments.problems.empty();
}

struct Outcome {
    int fault_code = 0;
    bool written = false;
    bool torn = false;  // a write that stopped part-way could not put the old bytes back
    std::string length_note;  // what the write made of a file that was not one record long
};

// A file of another length may not be a configuration file at all: the user is told what the
// write did to it, as show and check tell what they read.
std::string written_length_note(long long length) {
    return length_note(length, "it now holds the whole record",
                       "only its first " + std::to_string(record_length) + " bytes were written");
}

int report(const TargetFile& target, const Outcome& outcome, std::ostream& err) {
    if (outcome.fault_code == 0) {
        if (!outcome.length_note.empty()) err << "tlvfile: " << target.shown << ": " << outcome.length_note << "\n";
        return exit_status::done;
    }
    err << "tlvfile: " << fault_line(target, outcome.fault_code) << "; "
        << (outcome.written ? "the record was written"
            : outcome.torn  ? "the file may hold part of the new record"
                            : "nothing was written")
        << "\n";
    return exit_status::problem;
}

// Stores the given value texts into the open file's record and writes it at byte 0.
void write_values(RecordFile& file, const Assignments& values, Outcome& outcome) {
    const long long length = file.created() ? record_length : file.file_size();
    for (const auto& field : field_map) {
        if (values.given[field.parameter]) store_value_text(file, field, values.value_text[field.parameter]);
    }
    try {
        file.write_record(1);
    } catch (const Fault&) {
        outcome.torn = file.last_write() == RecordFile::WriteOutcome::torn;
        throw;
    }
    outcome.written = true;
    outcome.length_note = written_length_note(length);
    file.close();
}

}  // namespace

int run_set(const WriteRequest& request, std::ostream& err) {
    const Assignments values = read_assignments(request.assignments);
    if (refused(values, err)) return exit_status::problem;
    const TargetFile target = target_file(request.file);
    Outcome outcome;
    try {
        if (target.name.empty()) throw Fault(fault::path_not_found);
        RecordFile file = target.files.open_existing_record_file(target.name, record_length);  // set makes no file
        file.map_fields(field_list());
        file.read_record(1);
        write_values(file, values, outcome);
    } catch (const Fault& failure) {
        outcome.fault_code = failure.fault_code;
    }
    return report(target, outcome, err);
}

int run_new(const WriteRequest& request, const std::string& default_password, std::ostream& err) {
    Assignments values = read_assignments(request.assignments);
    if (refused(values, err)) return exit_status::problem;
    // What is not given takes the value texts a new file starts with on the screen.
    const ParameterTexts defaults = default_value_texts(default_password);
    for (int p = 1; p <= parameter_count; ++p) {
        if (!values.given[p]) values.value_text[p] = defaults[p];
        values.given[p] = true;
    }

    const TargetFile target = target_file(request.file);
    const auto exists = [&] {
        err << "tlvfile: " << target.shown << ": the file exists; --force replaces its values\n";
        return exit_status::problem;
    };
    Outcome outcome;
    try {
        if (target.name.empty()) throw Fault(fault::path_not_found);
        bool existing = !target.files.find_file(target.name).empty();
        if (existing && !request.force) return exists();
        if (!existing) {
            // The record made whole first, then the file under its name at once: no way the
            // command ends leaves an empty or partial file.
            RecordFile record(record_length);
            record.map_fields(field_list());
            for (const auto& field : field_map) store_value_text(record, field, values.value_text[field.parameter]);
            const FileServices::Creation made = target.files.create_with_record(target.name, record.record());
            outcome.written = made.made;
            if (made.fault_after != 0) throw Fault(made.fault_after);
            existing = !made.made;  // something took the name meanwhile
            if (existing && !request.force) return exists();
        }
        if (existing) {
            RecordFile file = target.files.open_existing_record_file(target.name, record_length);
            file.map_fields(field_list());
            write_values(file, values, outcome);
        }
    } catch (const Fault& failure) {
        outcome.fault_code = failure.fault_code;
    }
    return report(target, outcome, err);
}

}  // namespace tlv
