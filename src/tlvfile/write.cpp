// Writing configuration files from NAME=VALUE arguments and JSON objects.
#include "tlvfile/write.hpp"

#include <string>

#include "config_file/record_codec.hpp"
#include "config_file/record_layout.hpp"
#include "config_file/record_openings.hpp"
#include "console/fault.hpp"
#include "model/default_password.hpp"
#include "model/value_texts.hpp"
#include "tlvfile/assignments.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/fault_of.hpp"
#include "tlvfile/json_values.hpp"
#include "tlvfile/stored_values.hpp"

namespace tlv {

namespace {

// One line for each refused value; true when there was any, and then nothing is written.
bool refused(const std::vector<std::string>& problems, std::ostream& err) {
    for (const std::string& problem : problems) err << "tlvfile: " << problem << "\n";
    return !problems.empty();
}

// The given values, each checked: the NAME=VALUE arguments and, read first, the JSON
// document's structure. What the JSON's values mean depends on the file, so they come later.
struct Given {
    Assignments assignments;
    std::optional<JsonValues> json;
    std::string trouble;  // the JSON document could not be used
};

Given given_values(const std::vector<std::string>& assignments, const std::string& json, const Streams& streams) {
    Given given;
    given.assignments = read_assignments(assignments);
    if (json.empty()) return given;
    given.json = read_json_values(json, {streams.in, streams.in_is_terminal});
    given.trouble = given.json->trouble;
    given.assignments.problems.insert(given.assignments.problems.begin(), given.json->problems.begin(),
                                      given.json->problems.end());
    return given;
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

int report(const TargetFile& target, const Outcome& outcome, bool quiet, std::ostream& err) {
    if (outcome.fault_code == 0) {
        if (!outcome.length_note.empty() && !quiet) {
            err << "tlvfile: " << target.shown << ": " << outcome.length_note << "\n";
        }
        return exit_status::done;
    }
    err << "tlvfile: " << fault_line(target, outcome.fault_code) << "; "
        << (outcome.written ? "the record was written"
            : outcome.torn  ? "the file may hold part of the new record"
                            : "nothing was written")
        << "\n";
    return exit_status::trouble;
}

// Writes the record into the opened file, which held `file_length` bytes, and closes it.
void write_values(ConfigurationEdit& file, const ConfigRecord& record, long long file_length, Outcome& outcome) {
    try {
        file.write(record);
    } catch (const Fault&) {
        outcome.torn = file.last_write() == RecordFile::WriteOutcome::torn;
        throw;
    }
    outcome.written = true;
    outcome.length_note = written_length_note(file_length);
}

// Each parameter whose stored bytes the new record changes, in parameter order, as
// "name: old -> new"; the password as ******.
std::vector<std::string> changes(const ConfigRecord& before, const ConfigRecord& after) {
    std::vector<std::string> lines;
    for (int p = 1; p <= parameter_count; ++p) {
        if (before.field(p) == after.field(p)) continue;
        lines.push_back(std::string(parameter(p).short_name) + ": " + shown_value(before, p, false) + " -> " +
                        shown_value(after, p, false));
    }
    return lines;
}

}  // namespace

int run_set(const SetRequest& request, const Streams& streams) {
    const Given given = given_values(request.assignments, request.json, streams);
    if (!given.trouble.empty()) {
        streams.err << "tlvfile: " << given.trouble << "\n";
        return exit_status::trouble;
    }
    if (refused(given.assignments.problems, streams.err)) return exit_status::broken;
    const TargetFile target = target_file(request.file);
    Outcome outcome;
    bool values_refused = false;
    outcome.fault_code = fault_of([&] {
        if (target.name.empty()) throw Fault(fault::path_not_found);
        // set makes no file; a dry run only reads, as show does.
        ConfigurationEdit file(target.files, target.name,
                               request.dry_run ? ConfigurationEdit::Purpose::looking
                                               : ConfigurationEdit::Purpose::changing);
        const StoredRecord& before = file.stored();
        Assignments values = given.assignments;
        if (given.json) {
            const Assignments from_json = json_assignments(*given.json, &before.record, request.json);
            if (refused(from_json.problems, streams.err)) {
                values_refused = true;
                return;
            }
            values = merged(from_json, given.assignments);
        }
        ConfigRecord after = before.record;
        store_values(after, values);
        const std::vector<std::string> changed = changes(before.record, after);
        // A short file is made whole by a write: that is a change too.
        if (changed.empty() && before.file_length >= record_length) {
            if (!request.quiet) streams.err << "tlvfile: " << target.shown << ": unchanged\n";
            return;
        }
        if (request.dry_run || request.diff) {
            for (const std::string& line : changed) streams.out << line << "\n";
        }
        if (request.dry_run) {
            const std::string note = length_note(before.file_length, "a write would make it whole", "");
            if (before.file_length < record_length && !request.quiet) {
                streams.err << "tlvfile: " << target.shown << ": " << note << "\n";
            }
            return;
        }
        write_values(file, after, before.file_length, outcome);
    });
    if (values_refused) return exit_status::broken;
    return report(target, outcome, request.quiet, streams.err);
}

int run_new(const NewRequest& request, const std::optional<std::string>& password_setting, const Streams& streams) {
    const Given given = given_values(request.assignments, request.json, streams);
    if (!given.trouble.empty()) {
        streams.err << "tlvfile: " << given.trouble << "\n";
        return exit_status::trouble;
    }
    // A new record has no stored values: every value of the JSON is checked.
    const Assignments from_json =
        given.json ? json_assignments(*given.json, nullptr, request.json) : Assignments{};
    std::vector<std::string> problems = given.assignments.problems;
    problems.insert(problems.end(), from_json.problems.begin(), from_json.problems.end());
    if (refused(problems, streams.err)) return exit_status::broken;
    const Assignments values = merged(from_json, given.assignments);

    // What is not given takes the value texts a new file starts with on the screen; the
    // setting for the password is read only when no password is given.
    std::string default_password{parameter(1).default_text};
    if (!values.given[1]) {
        const DefaultPassword setting = default_password_setting(password_setting);
        if (!setting.error.empty()) {
            streams.err << "tlvfile: " << setting.error << "\n";
            return exit_status::trouble;
        }
        default_password = setting.password;
    }
    const ParameterTexts defaults = default_value_texts(default_password);
    ConfigRecord record;
    for (int p = 1; p <= parameter_count; ++p) store_value_text(record, p, defaults[p]);
    store_values(record, values);

    const TargetFile target = target_file(request.file);
    const auto exists = [&] {
        streams.err << "tlvfile: " << target.shown << ": the file exists; --force replaces its values\n";
        return exit_status::trouble;
    };
    Outcome outcome;
    try {
        if (target.name.empty()) throw Fault(fault::path_not_found);
        bool existing = !target.files.find_file(target.name).empty();
        if (existing && !request.force) return exists();
        if (!existing) {
            // The record made whole first, then the file under its name at once: no way the
            // command ends leaves an empty or partial file.
            const FileServices::Creation made = create_configuration(target.files, target.name, record);
            outcome.written = made.made;
            if (made.fault_after != 0) throw Fault(made.fault_after);
            existing = !made.made;  // something took the name meanwhile
            if (existing && !request.force) return exists();
        }
        if (existing) {
            ConfigurationEdit file(target.files, target.name, ConfigurationEdit::Purpose::replacing);
            write_values(file, record, file.stored().file_length, outcome);
        }
    } catch (const Fault& failure) {
        outcome.fault_code = failure.fault_code;
    } catch (const std::bad_alloc&) {
        outcome.fault_code = fault::out_of_memory;
    }
    return report(target, outcome, request.quiet, streams.err);
}

}  // namespace tlv
