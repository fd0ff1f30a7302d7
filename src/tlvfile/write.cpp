// Writing configuration files from NAME=VALUE arguments and JSON objects.
#include "tlvfile/write.hpp"

#include <optional>
#include <string>

#include "config_file/load_save.hpp"
#include "config_file/record_layout.hpp"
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

Given given_values(const WriteRequest& request, std::istream& in) {
    Given given;
    given.assignments = read_assignments(request.assignments);
    if (request.json.empty()) return given;
    given.json = read_json_values(request.json, in);
    given.trouble = given.json->trouble;
    given.assignments.problems.insert(given.assignments.problems.begin(), given.json->problems.begin(),
                                      given.json->problems.end());
    return given;
}

// The JSON's values under the arguments: a parameter given both ways takes the argument.
Assignments merged(Assignments json, const Assignments& arguments) {
    for (int p = 1; p <= parameter_count; ++p) {
        if (!arguments.given[p]) continue;
        json.value_text[p] = arguments.value_text[p];
        json.given[p] = true;
    }
    return json;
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

// Stores the given value texts into the open file's record buffer.
void store_values(RecordFile& file, const Assignments& values) {
    for (const auto& field : field_map) {
        if (values.given[field.parameter]) store_value_text(file, field, values.value_text[field.parameter]);
    }
}

// Writes the record buffer at byte 0 and closes the file.
void write_values(RecordFile& file, Outcome& outcome) {
    const long long length = file.created() ? record_length : file.file_size();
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

// Each parameter whose stored bytes the new record changes, in parameter order, as
// "name: old -> new"; the password as ******.
std::vector<std::string> changes(const StoredValues& before, const StoredValues& after) {
    std::vector<std::string> lines;
    for (int p = 1; p <= parameter_count; ++p) {
        const bool same = p == 1 ? before.password == after.password : before.value[p] == after.value[p];
        if (same) continue;
        lines.push_back(std::string(parameter(p).short_name) + ": " + shown_value(before, p, false) + " -> " +
                        shown_value(after, p, false));
    }
    return lines;
}

}  // namespace

int run_set(const WriteRequest& request, const Streams& streams) {
    const Given given = given_values(request, streams.in);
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
        RecordFile file = request.dry_run ? target.files.open_record_file_for_reading(target.name, record_length)
                                          : target.files.open_existing_record_file(target.name, record_length);
        file.map_fields(field_list());
        file.read_record(1);
        const StoredValues before = stored_values_of(file);
        Assignments values = given.assignments;
        if (given.json) {
            const Assignments from_json = json_assignments(*given.json, &before, request.json);
            if (refused(from_json.problems, streams.err)) {
                values_refused = true;
                return;
            }
            values = merged(from_json, given.assignments);
        }
        store_values(file, values);
        const StoredValues after = stored_values_of(file);
        const std::vector<std::string> changed = changes(before, after);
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
        write_values(file, outcome);
    });
    if (values_refused) return exit_status::broken;
    return report(target, outcome, request.quiet, streams.err);
}

int run_new(const WriteRequest& request, const std::optional<std::string>& password_setting,
            const Streams& streams) {
    const Given given = given_values(request, streams.in);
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
    Assignments values = merged(from_json, given.assignments);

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
    for (int p = 1; p <= parameter_count; ++p) {
        if (!values.given[p]) values.value_text[p] = defaults[p];
        values.given[p] = true;
    }

    const TargetFile target = target_file(request.file);
    const auto exists = [&] {
        streams.err << "tlvfile: " << target.shown << ": the file exists; --force replaces its values\n";
        return exit_status::trouble;
    };
    Outcome outcome;
    std::optional<RecordFile> file;
    try {
        if (target.name.empty()) throw Fault(fault::path_not_found);
        if (!request.force && !target.files.find_file(target.name).empty()) return exists();
        file.emplace(target.files.open_record_file(target.name, record_length));
        if (!request.force && !file->created()) return exists();  // made by another meanwhile
        file->map_fields(field_list());
        store_values(*file, values);
        write_values(*file, outcome);
    } catch (const Fault& failure) {
        outcome.fault_code = failure.fault_code;
    } catch (const std::bad_alloc&) {
        outcome.fault_code = fault::out_of_memory;
    }
    // A file this command created and could not write is not left behind.
    if (outcome.fault_code != 0 && file && !outcome.written) {
        try {
            file->close();
        } catch (const Fault&) {
        }
        file->remove_created(true, true);
    }
    return report(target, outcome, request.quiet, streams.err);
}

}  // namespace tlv
